# The shipped programs: each is one source of its own with main(), linked
# with the project's sources (the library zorve_core), and installed in bin/:
#
#   add_zorve_program(NAME MAIN_SOURCE)
#
# One run on a small screen should cost little more than starting a program
# at all. Where musl is installed (Debian's musl-tools, which scripts/setup
# installs) the programs are linked statically against it, as static PIEs:
# the GNU C library's static start-up spends most of a small run asking the
# processor what it has (every cpuid a trap to the hypervisor on a virtual
# machine), musl's asks nothing, and its programs are a fifth of the size.
# The sources are then built twice, once against musl for the programs and
# once against the GNU C library for the tests (zorve_core), which link
# GoogleTest. The C++ headers used are those of the compiler, shimmed for
# musl (cmake/musl/features.h); nothing of the compiled C++ library is
# linked, which suits programs without exceptions or the heap.
#
# Without musl (or with another compiler than GCC, -DZORVE_MUSL=OFF, the
# sanitizers or -DZORVE_STATIC=OFF) the programs are linked against the GNU
# C library as a static PIE where the toolchain allows, else with only the
# C++ runtime linked in; with -DZORVE_STATIC=OFF dynamically, so that
# LD_PRELOAD tools (faketime, say) have an effect on them: a static binary
# loads no library named in LD_PRELOAD. Static PIE, so that addresses stay
# randomised.
include(GNUInstallDirs)

option(ZORVE_STATIC "Link the shipped programs statically where the toolchain allows (OFF: dynamically, for LD_PRELOAD tools)" ON)
option(ZORVE_MUSL "Link the shipped programs statically against musl where it is installed (musl-tools)" ON)

# --- against the GNU C library ---------------------------------------------
set(ZORVE_GLIBC_LINK "")
set(ZORVE_GLIBC_STATIC_PIE OFF)
if(ZORVE_STATIC AND NOT ZORVE_SANITIZE)
  include(CheckCXXSourceCompiles)
  set(ZORVE_LINK_PROBE "#include <string>\nint main(int argc, char**) { return std::string(argc, 'x').size() > 9; }")
  set(CMAKE_REQUIRED_FLAGS -fPIC)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("${ZORVE_LINK_PROBE}" ZORVE_HAVE_STATIC_PIE)
  unset(CMAKE_REQUIRED_FLAGS)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-libstdc++ -static-libgcc)
  check_cxx_source_compiles("${ZORVE_LINK_PROBE}" ZORVE_HAVE_STATIC_RUNTIME)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(ZORVE_HAVE_STATIC_PIE)
    set_target_properties(zorve_core PROPERTIES POSITION_INDEPENDENT_CODE ON)
    set(ZORVE_GLIBC_LINK -static-pie)
    set(ZORVE_GLIBC_STATIC_PIE ON)
  elseif(ZORVE_HAVE_STATIC_RUNTIME)
    set(ZORVE_GLIBC_LINK -static-libstdc++ -static-libgcc)
  endif()
endif()

# --- against musl ----------------------------------------------------------
# The compiler's own files (its headers of intrinsics, its start and end
# of the program, its helper library), as it finds them.
function(zorve_compiler_file variable option)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} ${option} OUTPUT_VARIABLE path
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(failed OR NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
    set(path "")
  endif()
  set(${variable} "${path}" PARENT_SCOPE)
endfunction()

set(ZORVE_LINKED_MUSL OFF)
if(ZORVE_MUSL AND ZORVE_STATIC AND NOT ZORVE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_LIBRARY_ARCHITECTURE)
  # Debian's multiarch name of musl beside the GNU C library's:
  # x86_64-linux-gnu, x86_64-linux-musl.
  string(REPLACE "-gnu" "-musl" musl_triple "${CMAKE_LIBRARY_ARCHITECTURE}")
  find_path(ZORVE_MUSL_INCLUDE stdio.h PATHS /usr/include/${musl_triple} NO_DEFAULT_PATH)
  find_file(ZORVE_MUSL_START rcrt1.o PATHS /usr/lib/${musl_triple} NO_DEFAULT_PATH)
  zorve_compiler_file(compiler_include -print-file-name=include)
  zorve_compiler_file(crt_begin -print-file-name=crtbeginS.o)
  zorve_compiler_file(crt_end -print-file-name=crtendS.o)
  zorve_compiler_file(libgcc -print-libgcc-file-name)
  set(cxx_include "")
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(dir MATCHES "/c\\+\\+/")
      list(APPEND cxx_include ${dir})
    endif()
  endforeach()
  if(ZORVE_MUSL_INCLUDE AND ZORVE_MUSL_START AND compiler_include AND crt_begin AND crt_end AND libgcc
     AND cxx_include)
    get_filename_component(musl_lib ${ZORVE_MUSL_START} DIRECTORY)
    # The shim first, then the C++ headers, which include the C library's
    # after them, then musl's, then the compiler's (stddef.h, intrinsics).
    set(ZORVE_MUSL_COMPILE -nostdinc "SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/musl")
    foreach(dir IN LISTS cxx_include ZORVE_MUSL_INCLUDE compiler_include)
      list(APPEND ZORVE_MUSL_COMPILE "SHELL:-isystem ${dir}")
    endforeach()
    # The start files before the program's objects, the libraries and the
    # end files after them.
    set(ZORVE_MUSL_LINK -static-pie -nostdlib -nostartfiles ${ZORVE_MUSL_START} ${musl_lib}/crti.o ${crt_begin})
    set(ZORVE_MUSL_LIBRARIES ${musl_lib}/libc.a ${libgcc} ${crt_end} ${musl_lib}/crtn.o)

    # Whether a program of the kind built here compiles, links and runs so.
    set(probe ${CMAKE_CURRENT_BINARY_DIR}/musl-probe/probe.cpp)
    file(WRITE ${probe} "#include <array>\n#include <cstdio>\n#include <cstring>\n#include <string>\n"
      "int main(int argc, char** argv) {\n"
      "    std::array<char, 32> text{};\n"
      "    std::snprintf(text.data(), text.size(), \"%d %s\", argc, argv[0]);\n"
      "    return std::strlen(text.data()) > 2 ? 0 : 1;\n}\n")
    string(REPLACE "SHELL:" "" probe_flags "${ZORVE_MUSL_COMPILE}")
    string(REPLACE ";" " " probe_flags "-fPIE ${probe_flags}")
    if(CMAKE_CROSSCOMPILING)
      try_compile(ZORVE_MUSL_WORKS ${CMAKE_CURRENT_BINARY_DIR}/musl-probe SOURCES ${probe}
        CMAKE_FLAGS "-DCMAKE_CXX_FLAGS=${probe_flags}" LINK_OPTIONS ${ZORVE_MUSL_LINK}
        LINK_LIBRARIES ${ZORVE_MUSL_LIBRARIES})
    else()
      try_run(musl_probe_status ZORVE_MUSL_WORKS ${CMAKE_CURRENT_BINARY_DIR}/musl-probe ${probe}
        CMAKE_FLAGS "-DCMAKE_CXX_FLAGS=${probe_flags}" LINK_OPTIONS ${ZORVE_MUSL_LINK}
        LINK_LIBRARIES ${ZORVE_MUSL_LIBRARIES})
      if(NOT musl_probe_status STREQUAL "0")
        set(ZORVE_MUSL_WORKS OFF)
      endif()
    endif()
    if(ZORVE_MUSL_WORKS)
      set(ZORVE_LINKED_MUSL ON)
    endif()
  endif()
endif()

if(ZORVE_LINKED_MUSL)
  get_target_property(core_sources zorve_core SOURCES)
  add_library(zorve_core_musl STATIC ${core_sources})
  target_include_directories(zorve_core_musl PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(zorve_core_musl PUBLIC ${ZORVE_MUSL_COMPILE})
  set_target_properties(zorve_core_musl PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # The GNU C library's build of the sources is then built only for what
  # links it, the tests: a build without them compiles the sources once.
  set_target_properties(zorve_core PROPERTIES EXCLUDE_FROM_ALL ON)
  message(STATUS "zorve: the shipped programs are linked statically against musl (${musl_lib})")
elseif(ZORVE_MUSL AND ZORVE_STATIC AND NOT ZORVE_SANITIZE)
  message(STATUS "zorve: musl not found or not usable with this compiler (musl-tools): the shipped programs are linked against the GNU C library")
endif()

# The package's lintian overrides: every shipped program a static PIE.
if(ZORVE_LINKED_MUSL OR ZORVE_GLIBC_STATIC_PIE)
  set(ZORVE_LINKED_STATIC_PIE ON)
else()
  set(ZORVE_LINKED_STATIC_PIE OFF)
endif()

# Links a program as the shipped programs are linked: its C library, its
# start and end files, static or not. Alone, for a program of its own
# sources (the bench's floors); with the project's sources, below.
function(zorve_link_as_shipped target)
  if(ZORVE_LINKED_MUSL)
    target_compile_options(${target} PRIVATE ${ZORVE_MUSL_COMPILE})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_link_options(${target} PRIVATE ${ZORVE_MUSL_LINK})
    target_link_libraries(${target} PRIVATE ${ZORVE_MUSL_LIBRARIES})
  else()
    if(ZORVE_GLIBC_STATIC_PIE)
      set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    endif()
    target_link_options(${target} PRIVATE ${ZORVE_GLIBC_LINK})
  endif()
endfunction()

# Links a program of a main source and the project's sources as the
# shipped programs are linked.
function(zorve_link_program name)
  if(ZORVE_LINKED_MUSL)
    target_link_libraries(${name} PRIVATE zorve_core_musl)
  else()
    target_link_libraries(${name} PRIVATE zorve_core)
  endif()
  zorve_link_as_shipped(${name})
endfunction()

function(add_zorve_program name main_source)
  add_executable(${name} ${main_source})
  zorve_link_program(${name})
  install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
