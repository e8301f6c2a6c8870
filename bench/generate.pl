#!/usr/bin/env perl
# Bench inputs from the corpus of real ANSI art.
#
#   generate.pl round OUT FILE...   one copy of every screen, each cut at its
#                                   first ^Z (the trailing metadata record
#                                   goes) and with NUL bytes made blanks, so
#                                   that no reader stops early
#   generate.pl stream OUT ROUND BYTES
#                                   ROUND repeated until OUT holds at least
#                                   BYTES bytes
#   generate.pl pipe ROUND BYTES    exactly BYTES bytes of ROUND repeated, on
#                                   standard output (for a pipe)
use strict;
use warnings;

sub slurp {
    my ($name) = @_;
    open(my $in, '<:raw', $name) or die "generate.pl: $name: $!\n";
    local $/;
    my $bytes = <$in>;
    close $in;
    return $bytes // '';
}

my $what = shift // '';
if ($what eq 'round') {
    my $out_name = shift;
    my $round = '';
    for my $name (@ARGV) {
        my $screen = slurp($name);
        $screen =~ s/\x1a.*//s;
        $screen =~ tr/\0/ /;
        $round .= $screen;
    }
    die "generate.pl: no screens\n" if $round eq '';
    open(my $out, '>:raw', $out_name) or die "generate.pl: $out_name: $!\n";
    print $out $round;
    close $out or die "generate.pl: $out_name: $!\n";
} elsif ($what eq 'stream') {
    my ($out_name, $round_name, $bytes) = @ARGV;
    my $round = slurp($round_name);
    # Whole rounds, written in large blocks.
    my $block = $round x int(1 + (1 << 20) / length $round);
    open(my $out, '>:raw', $out_name) or die "generate.pl: $out_name: $!\n";
    my $written = 0;
    while ($written < $bytes) {
        print $out $block;
        $written += length $block;
    }
    close $out or die "generate.pl: $out_name: $!\n";
} elsif ($what eq 'pipe') {
    my ($round_name, $bytes) = @ARGV;
    my $round = slurp($round_name);
    my $block = $round x int(1 + (1 << 16) / length $round);
    binmode STDOUT;
    $SIG{PIPE} = 'DEFAULT';
    while ($bytes > 0) {
        my $n = $bytes < length $block ? $bytes : length $block;
        my $done = syswrite(STDOUT, $block, $n);
        die "generate.pl: write: $!\n" unless defined $done;
        $bytes -= $done;
        # syswrite may write less than asked: go on from where it stopped.
        $block = substr($block, $done) . substr($block, 0, $done) if $done < length $block;
    }
} else {
    die "usage: generate.pl round OUT FILE... | stream OUT ROUND BYTES | pipe ROUND BYTES\n";
}
