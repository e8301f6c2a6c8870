#!/usr/bin/env perl
# The tables of bench/run, from the runs that bench/measure wrote and the
# rows that bench/run described, both in DIR:
#
#   report.pl DIR
#
# Each SECTION.rows (tab-separated, "-" for none) names the commands of a
# table; SECTION.runs holds their runs. Every figure is the median of the
# runs with, in brackets, the first and the third quartile (half the runs
# lie between them). A ratio of two commands is taken run by run, within one
# round of the interleaved runs, and then summarised, so that a slow moment
# of the machine falls on both sides of it.
use strict;
use warnings;
use utf8;
use List::Util qw(max sum);

binmode STDOUT, ':encoding(UTF-8)';
my $dir = shift // die "usage: report.pl DIR\n";

sub rows {
    my ($name) = @_;
    open(my $in, '<', "$dir/$name.rows") or return ();
    my @rows;
    while (<$in>) {
        chomp;
        push @rows, [split /\t/, $_, -1];
    }
    return @rows;
}

# name => [ round => { wall, stages => [ { minflt, majflt, rss, cpu } ] } ]
sub runs {
    my ($name) = @_;
    my %runs;
    open(my $in, '<', "$dir/$name.runs") or return \%runs;
    while (<$in>) {
        chomp;
        my ($command, $round, $wall, @stages) = split /\t/;
        my @s = map {
            my ($minflt, $majflt, $rss, $user, $sys) = split /,/;
            { minflt => $minflt, majflt => $majflt, rss => $rss, cpu => $user + $sys }
        } @stages;
        $runs{$command}[$round] = { wall => $wall, stages => \@s };
    }
    return \%runs;
}

sub quantile {
    my ($sorted, $q) = @_;
    my $at = $#$sorted * $q;
    my $low = int $at;
    my $high = $low < $#$sorted ? $low + 1 : $low;
    return $sorted->[$low] + ($at - $low) * ($sorted->[$high] - $sorted->[$low]);
}

sub summary {
    my @sorted = sort { $a <=> $b } @_;
    return undef unless @sorted;
    return { median => quantile(\@sorted, 0.5), q1 => quantile(\@sorted, 0.25),
             q3 => quantile(\@sorted, 0.75), min => $sorted[0], max => $sorted[-1], n => scalar @sorted };
}

# "median (q1–q3)", or the one figure of a single run
sub cell {
    my ($s, $format) = @_;
    return '–' unless defined $s;
    my $median = sprintf $format, $s->{median};
    return $median if $s->{n} == 1;
    return sprintf "%s (%s–%s)", $median, sprintf($format, $s->{q1}), sprintf($format, $s->{q3});
}

# The figure of each run of a command: f(run).
sub per_run {
    my ($runs, $command, $f) = @_;
    return summary(map { $f->($_) } grep { defined } @{ $runs->{$command} // [] });
}

# The ratio of two commands' figures, round by round (or, given a last
# argument, what that makes of the two).
sub paired {
    my ($runs, $a, $b, $f, $of) = @_;
    $of //= sub { return $_[1] > 0 ? $_[0] / $_[1] : undef };
    my ($x, $y) = ($runs->{$a} // [], $runs->{$b} // []);
    my @values;
    for my $round (0 .. $#$x) {
        next unless defined $x->[$round] && defined $y->[$round];
        my $value = $of->($f->($x->[$round]), $f->($y->[$round]));
        push @values, $value if defined $value;
    }
    return summary(@values);
}

# The time of each run of a command in ms, and its speed in MB/s of an
# input of in_bytes.
sub time_and_speed {
    my ($runs, $command, $in_bytes) = @_;
    return (per_run($runs, $command, sub { $_[0]{wall} * 1000 }),
            per_run($runs, $command, sub { $in_bytes / 1e6 / $_[0]{wall} }));
}

# A command's time over the slower of two others', round by round: over the
# pipe limit of a command whose input and output have each their own.
sub over_slower {
    my ($runs, $command, $first, $second) = @_;
    my @ratios;
    for my $round (0 .. $#{ $runs->{$command} // [] }) {
        my ($run, $one, $other) = map { $runs->{$_}[$round] } $command, $first, $second;
        next unless defined $run && defined $one && defined $other;
        push @ratios, $run->{wall} / max($one->{wall}, $other->{wall});
    }
    return summary(@ratios);
}

sub wall { return $_[0]{wall} }
sub verdict { return $_[0] ? 'met' : 'not met' }
sub bytes_of { my ($file) = @_; return $file eq '-' ? undef : -s "$dir/$file" }
sub mb { return defined $_[0] ? sprintf('%.1f', $_[0] / 1e6) : '–' }

sub table {
    my ($head, @lines) = @_;
    my @columns = split /\|/, $head;
    print "| ", join(' | ', @columns), " |\n";
    print "|", join('|', map { '-' x (length($_) + 2) } @columns), "|\n";
    print "| ", join(' | ', @$_), " |\n" for @lines;
    print "\n";
}

# --- the long stream ------------------------------------------------------
sub long_stream {
    my @rows = rows('long');
    return unless @rows;
    my $runs = runs('long');
    my $peers = runs('peers');
    my @lines;
    for my $row (@rows, rows('peers')) {
        my ($label, $kind, $command, $in, $out, $in_limit, $out_limit, $floor, $copy64, $copy256) = @$row;
        my $is_floor = defined $floor && $floor eq 'floor';
        my $r = exists $runs->{$command} ? $runs : $peers;
        my $in_bytes = bytes_of($in);
        my $out_bytes = bytes_of($out);
        my ($time, $speed) = time_and_speed($r, $command, $in_bytes);
        my ($pipe, $out_pipe, $limit);
        if ($r == $runs) {
            $pipe = paired($runs, $command, $in_limit, \&wall);
            if ($out_limit ne '-') {
                $out_pipe = paired($runs, $command, $out_limit, \&wall);
                $limit = over_slower($runs, $command, $in_limit, $out_limit);
            }
        } else {
            # A peer runs once, after the others: against the limit's median.
            my $l = per_run($runs, $in_limit, \&wall);
            $pipe = summary($r->{$command}[0]{wall} / $l->{median}) if $l;
        }
        my $cpu = per_run($r, $command, sub { $_[0]{stages}[0]{cpu} * 1000 });
        my ($to_copy64, $to_copy256);
        $to_copy64 = paired($runs, $command, $copy64, \&wall) if defined $copy64 && $copy64 ne '-';
        $to_copy256 = paired($runs, $command, $copy256, \&wall) if defined $copy256 && $copy256 ne '-';
        # -t and -a within 1.2 x the limit; the oAnsi readers, whose output
        # sets it, within 1.0.
        my $bound = $label =~ /^zorve -[ta]$/ ? 1.2 : 1.0;
        my $target = $limit && !$is_floor && $label =~ /^zorve/ ? verdict($limit->{median} <= $bound) : '–';
        push @lines, [$label, $kind, mb($in_bytes), mb($out_bytes), cell($time, '%.1f'), cell($speed, '%.0f'),
                      cell($pipe, '%.2f'), cell($out_pipe, '%.2f'), cell($limit, '%.2f'), cell($to_copy64, '%.2f'),
                      cell($to_copy256, '%.2f'), cell($cpu, '%.1f'), $target];
    }
    print "Long stream, through a pipe (COMMAND | cat > /dev/null)\n\n";
    table('command|input|MB in|MB out|time ms|MB/s of input|× pipe|× out pipe|× limit|× copy 64 KiB|× copy 256 KiB|CPU ms|target', @lines);
    print "× pipe: the time over that of cat IN | cat > /dev/null; × out pipe: over that of cat OUT | cat > /dev/null,\n";
    print "OUT a file of the bytes the command writes; × limit: over the slower of the two, the pipe limit of\n";
    print "the command (target: at most 1.2 for -t and -a, at most 1.0 for -o, -e and -d). CPU ms: user and\n";
    print "system time of the first process. > /dev/null: the same command writing to /dev/null instead of the\n";
    print "pipe, its own work and the reading of its input alone (no target; the ratios are over the same pipe\n";
    print "limits). copy: the floor of a one-thread filter, which reads 64 KiB at a time and writes the mode's\n";
    print "volume of bytes, copied once, in 64 KiB blocks into the system's pipe or in 256 KiB blocks into a\n";
    print "pipe of 1 MiB, as zorve does; × copy: the mode's time over the floor's, round by round.\n\n";
}

# --- the slow shapes ------------------------------------------------------
sub shapes {
    my @rows = rows('shapes');
    return unless @rows;
    my $runs = runs('shapes');
    my @lines;
    for my $row (@rows) {
        my ($label, $mode, $code, $command, $in, $out, $out_limit) = @$row;
        my $in_bytes = bytes_of($in);
        my $out_bytes = bytes_of($out);
        my ($time, $speed) = time_and_speed($runs, $command, $in_bytes);
        my $out_pipe = $out_limit eq '-' ? undef : paired($runs, $command, $out_limit, \&wall);
        # The messages shape is judged by its time alone: well under a second.
        # The two shapes whose every sequence is new go through the one fast
        # reader of parameters and the plain translation each time: 200 MB/s.
        my $floor = ($label eq 't-cursor' || $label eq 't-colour') ? 200 : 300;
        my $met = $label eq 't-messages' ? $time->{median} < 1000
                : $speed->{median} >= $floor || (defined $out_pipe && $out_pipe->{median} <= 2);
        push @lines, [$label, $mode, $code, mb($in_bytes), mb($out_bytes), cell($time, '%.1f'),
                      cell($speed, '%.0f'), cell($out_pipe, '%.2f'), verdict($met)];
    }
    print "Slow input shapes, through a pipe (zorve MODE SHAPE | cat > /dev/null)\n\n";
    table('shape|mode|each code|MB in|MB out|time ms|MB/s of input|× out pipe|target', @lines);
    print "Each code is followed by 0 to 7 bytes of plain text, 1.9 on average, as between the codes of the\n";
    print "corpus. × out pipe (where the output is the larger side): the time over that of cat OUT | cat >\n";
    print "/dev/null. Target: at least 300 MB/s of input (200 for t-cursor and t-colour, whose every sequence\n";
    print "is new), or at most 2 × out pipe. t-messages (3 MB) writes to two files instead, zorve -t IN > OUT\n";
    print "2> ERR, a message for every code (target: well under 1 s).\n\n";
}

# --- one small run --------------------------------------------------------
sub small_run {
    my @lines;
    my @major;
    for my $group ('small', 'small-peers') {
        my $runs = runs($group);
        my $faults = sub { $_[0]{stages}[0]{minflt} };
        my $noop_faults = per_run($runs, 'no-op', $faults);
        for my $row (rows($group)) {
            my ($label, $command, $in, $role) = @$row;
            my $time = per_run($runs, $command, sub { $_[0]{wall} * 1000 });
            my $f = per_run($runs, $command, $faults);
            my $major = sum(0, map { $_->{stages}[0]{majflt} } grep { defined } @{ $runs->{$command} });
            push @major, "$label $major" if $major > 0;
            my $to_noop = paired($runs, $command, 'no-op', \&wall);
            my $to_bare = paired($runs, $command, 'no-libc no-op', \&wall);
            my $over_noop = paired($runs, $command, 'no-op', sub { $_[0]{wall} * 1000 }, sub { $_[0] - $_[1] });
            my $to_cat = paired($runs, $command, 'cat', \&wall);
            my $cpu = per_run($runs, $command, sub { $_[0]{stages}[0]{cpu} * 1000 });
            my $target = $role eq 'zorve' ? verdict($to_bare->{median} <= 1.6 && $to_cat->{median} <= 1) : '–';
            push @lines, [$label, $in, cell($time, '%.3f'), cell($over_noop, '%+.3f'), cell($to_noop, '%.2f'),
                          cell($to_bare, '%.2f'), cell($to_cat, '%.2f'), cell($cpu, '%.3f'), cell($f, '%.0f'),
                          sprintf('%+.0f', $f->{median} - $noop_faults->{median}), $target];
        }
    }
    return unless @lines;
    print "One small run (COMMAND FILE > /dev/null)\n\n";
    table('command|input|ms|ms − no-op|× no-op|× no-libc no-op|× cat|CPU ms|page faults|faults − no-op|target', @lines);
    print "no-op: a static program that returns at once; copy: a static program that copies the file to\n";
    print "standard output through one 64 KiB buffer; both linked as zorve is. no-libc no-op: a program with\n";
    print "no C library at all, which ends by the exit system call, the floor of any program here. The peers\n";
    print "are measured apart, against the no-ops and a cat of their own rounds. CPU ms: user and system time\n";
    printf "of the process. Page faults: minor faults of the process; major faults, in all the runs of a\n";
    printf "command: %s.\n", @major ? join(', ', @major) : 'none';
    print "Target for zorve: at most 1.6 × the no-libc no-op and at most 1 × cat. A busy machine makes every\n";
    print "start slower and so the ratios smaller; ms − no-op, the run's own cost, moves less with the load.\n\n";
}

# --- peak memory ----------------------------------------------------------
sub peak_memory {
    my @rows = rows('memory');
    return unless @rows;
    my $small = runs('memory');
    my $big = runs('memory-big');
    # The reader: the stage after the generator, where there is one.
    my $rss = sub { my $s = $_[0]{stages}; $s->[@$s > 1 ? 1 : 0]{rss} };
    my ($cat) = map { $_->[1] } grep { $_->[3] eq 'cat' } @rows;
    my $cat_rss = per_run($small, $cat, $rss);
    my @lines;
    for my $row (@rows) {
        my ($label, $command_small, $command_big, $role) = @$row;
        my $s = per_run($small, $command_small, $rss);
        my $b = $command_big eq '-' ? undef : per_run($big, $command_big, $rss);
        my $same = '–';
        my $grown;
        if ($b) {
            $grown = $b->{median} - $s->{median};
            $same = sprintf '%s (%+.0f KiB)', abs($grown) <= 512 ? 'yes' : 'no', $grown;
        }
        my $range = $s->{n} > 1 ? sprintf('%d (%d–%d)', $s->{median}, $s->{min}, $s->{max}) : sprintf('%d', $s->{median});
        my $to_cat = $s->{median} / $cat_rss->{median};
        my $target = '–';
        $target = verdict($to_cat < 1 && (!defined $grown || abs($grown) <= 512)) if $role eq 'zorve';
        push @lines, [$label, $range, $b ? sprintf('%d', $b->{median}) : '–', sprintf('%.2f', $to_cat), $same,
                      $target];
    }
    print "Peak memory, the stream read from a pipe as it is generated, the output into a pipe\n\n";
    table('command|KiB 1 MiB|KiB 1 GiB|× cat|same peak 1 MiB/1 GiB|target', @lines);
    print "Peak resident memory of the reader (for 1 MiB the median and the range of the runs); no-op: the\n";
    print "floor of this measure, which counts a process's pages from before it ran its program. × cat: over\n";
    print "cat's for 1 MiB of Ansi (target: below 1); same: the two peaks within 512 KiB, the run-to-run\n";
    print "noise of a dynamically linked cat (target: the same).\n\n";
}

# --- the scan of a pack ---------------------------------------------------
sub scan {
    my @rows = rows('scan');
    return unless @rows;
    my $runs = runs('scan');
    my ($reference) = map { $_->[1] } grep { $_->[3] ne 'scan' } @rows;
    my @lines;
    for my $row (@rows) {
        my ($label, $command, $in, $role) = @$row;
        my $in_bytes = bytes_of($in);
        my ($time, $speed) = time_and_speed($runs, $command, $in_bytes);
        my $to_t = paired($runs, $command, $reference, \&wall);
        my $target = $role eq 'scan' ? verdict($to_t->{median} <= 1.25) : '–';
        push @lines, [$label, mb($in_bytes), cell($time, '%.1f'), cell($speed, '%.0f'), cell($to_t, '%.2f'), $target];
    }
    print "The scan of a pack: the long Ansi stream, through a pipe (COMMAND | cat > /dev/null)\n\n";
    table('command|MB in|time ms|MB/s of input|× zorve -t|target', @lines);
    print "zorve-scan reads the stream to its end and writes its findings (target: about as fast as zorve -t,\n";
    print "at most 1.25 × its time).\n\n";
}

# --- the PC screen in UTF-8 --------------------------------------------------
sub pc_screen {
    my @rows = rows('screen');
    return unless @rows;
    my $runs = runs('screen');
    my @lines;
    for my $row (@rows) {
        my ($label, $command, $in, $reference, $out_limit, $role) = @$row;
        my $in_bytes = bytes_of($in);
        my ($time, $speed) = time_and_speed($runs, $command, $in_bytes);
        my $to_plain = $reference eq '-' ? undef : paired($runs, $command, $reference, \&wall);
        my $out_pipe = $out_limit eq '-' ? undef : paired($runs, $command, $out_limit, \&wall);
        my $target = $role eq 'mapped'
                   ? verdict($speed->{median} >= 300 || (defined $out_pipe && $out_pipe->{median} <= 2)) : '–';
        push @lines, [$label, mb($in_bytes), cell($time, '%.1f'), cell($speed, '%.0f'), cell($to_plain, '%.2f'),
                      cell($out_pipe, '%.2f'), $target];
    }
    print "The PC screen as a UTF-8 terminal is given it, through a pipe (COMMAND | cat > /dev/null)\n\n";
    table('command|MB in|time ms|MB/s of input|× unmapped|× out pipe|target', @lines);
    print "A UTF-8 terminal gets each byte as the PC draws it (up to 3 bytes of UTF-8); a pipe stands in for\n";
    print "the terminal. Own writer: zorve's converters and stream with the mapping on, as on a terminal\n";
    print "(bench/pc_screen.cpp). × unmapped: the time over that of the same mode into the pipe unmapped;\n";
    print "× out pipe: over that of cat OUT | cat > /dev/null, OUT the mapped bytes, some 3 times the oAnsi\n";
    print "read. Target, as for the shapes: at least 300 MB/s of input (for zorve-utf8 alone, of what the\n";
    print "mode writes), or at most 2 × out pipe.\n\n";
}

# --- a pack converted ------------------------------------------------------
sub batch {
    my @rows = rows('batch');
    return unless @rows;
    my $runs = runs('batch');
    my ($reference) = map { $_->[1] } grep { $_->[2] eq 'floor' } @rows;
    my @lines;
    for my $row (@rows) {
        my ($label, $command, $role) = @$row;
        my $time = per_run($runs, $command, sub { $_[0]{wall} });
        my $to_copy = paired($runs, $command, $reference, \&wall);
        my $target = $role eq 'batch' ? verdict($to_copy->{median} <= 3) : '–';
        push @lines, [$label, cell($time, '%.2f'), cell($to_copy, '%.2f'), $target];
    }
    print "A pack of small screens converted\n\n";
    table('command|time s|× copy|target', @lines);
    print "zorve-batch scans each screen of the pack and converts it with -a or -t, into a tree of the same\n";
    print "shape; the floor copies the same files to such a tree in one process (target: zorve-batch at\n";
    print "most 3 × its time, at -j 1 and at the machine's cores).\n\n";
}

# --- OECC text compiled -------------------------------------------------------
sub compile_text {
    my @rows = rows('compile');
    return unless @rows;
    my $runs = runs('compile');
    my @lines;
    for my $row (@rows) {
        my ($label, $command, $in, $role) = @$row;
        my $in_bytes = bytes_of($in);
        my ($time, $speed) = time_and_speed($runs, $command, $in_bytes);
        my ($limit, $target) = (undef, '–');
        if ($role eq 'compile') {
            $limit = over_slower($runs, $command, 'cat oecc', 'cat oansi');
            $target = verdict($speed->{median} >= 300);
        }
        push @lines, [$label, mb($in_bytes), cell($time, '%.1f'), cell($speed, '%.0f'), cell($limit, '%.2f'), $target];
    }
    print "OECC text compiled: the long stream's -e text, through a pipe (COMMAND | cat > /dev/null)\n\n";
    table('command|MB in|time ms|MB/s of input|× limit|target', @lines);
    print "zorve-compile reads the text that zorve -e wrote of the long oAnsi stream and writes the display\n";
    print "file again; × limit: over the slower of cat IN | cat and cat OUT | cat (target: at least 300 MB/s\n";
    print "of input). zorve-compile -8 reads the same text written in UTF-8 by zorve-utf8.\n\n";
}

long_stream();
shapes();
small_run();
peak_memory();
pc_screen();
scan();
batch();
compile_text();
