# Run by cpack after it has installed zorve into its staging tree and before
# it builds the package: adds what Debian asks of every package beside the
# program and its manual page.
#   usr/share/doc/zorve/copyright        the LICENSE, in Debian's copyright format
#   usr/share/doc/zorve/changelog.gz     cmake/debian/changelog
#   usr/share/man/man1/*.1.gz            the manual pages, compressed
#   usr/share/lintian/overrides/zorve    why a static PIE lists no libraries
# The files are compressed without a name or time stamp, so that the same
# sources give the same package.
foreach(stage ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${CPACK_PACKAGING_INSTALL_PREFIX})
  if(EXISTS ${stage}/share/man/man1/zorve.1)
    set(usr ${stage})
  endif()
endforeach()
if(NOT usr)
  message(FATAL_ERROR "zorve's staging tree was not found under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
find_program(ZORVE_GZIP gzip REQUIRED)
function(compress file)
  execute_process(COMMAND ${ZORVE_GZIP} -9nf ${file} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${file}")
  endif()
endfunction()

set(doc ${usr}/share/doc/zorve)
file(MAKE_DIRECTORY ${doc})

file(STRINGS ${CPACK_ZORVE_SOURCE_DIR}/LICENSE license)
set(text "")
set(started OFF)
foreach(line IN LISTS license)
  if(line MATCHES "^Copyright \\(c\\) (.*)")
    set(holder "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^Permission")
    set(started ON)
  endif()
  if(started)
    if(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endif()
endforeach()
file(WRITE ${doc}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: zorve\n"
  "Comment: The license is the file LICENSE at the top of zorve's sources.\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  "${text}")

file(COPY_FILE ${CPACK_ZORVE_SOURCE_DIR}/cmake/debian/changelog ${doc}/changelog)
compress(${doc}/changelog)
foreach(page zorve zorve-scan zorve-batch zorve-utf8 zorve-compile)
  compress(${usr}/share/man/man1/${page}.1)
endforeach()
if(CPACK_ZORVE_STATIC_PIE)
  file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
  file(COPY_FILE ${CPACK_ZORVE_SOURCE_DIR}/cmake/debian/lintian-overrides ${usr}/share/lintian/overrides/zorve)
endif()
