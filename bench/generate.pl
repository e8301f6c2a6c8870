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
#   generate.pl shapes              the slow input shapes, one a line: name,
#                                   mode, what each code is (tab-separated)
#   generate.pl shape NAME OUT BYTES
#                                   that shape, whole periods of it until OUT
#                                   holds at least BYTES bytes
#   generate.pl pack DIR COUNT FILE...
#                                   an art pack of COUNT small screens in
#                                   DIR, 500 a folder: each the first 1 to 3
#                                   KB of whole lines of a screen, with NUL
#                                   bytes made blanks, and the screen's SAUCE
#                                   trailer where it has one
#
# A shape is one kind of code again and again, each followed by a run of
# plain text as long as the runs between the codes of real art, with the
# codes' arguments and the text lengths drawn by a fixed generator, so that
# every run and every machine sees the same bytes. Where a reader might
# remember a code, the period holds more distinct codes than a small table.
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

# Whole rounds of the text, written in blocks of about 1 MiB, until at least
# the given number of bytes is written.
sub write_rounds {
    my ($out_name, $round, $bytes) = @_;
    my $block = $round x int(1 + (1 << 20) / length $round);
    open(my $out, '>:raw', $out_name) or die "generate.pl: $out_name: $!\n";
    my $written = 0;
    while ($written < $bytes) {
        print $out $block;
        $written += length $block;
    }
    close $out or die "generate.pl: $out_name: $!\n";
}

# A linear congruential generator of our own, the same on every perl.
my $state = 1;
sub seed { $state = $_[0]; }
sub draw {
    my ($n) = @_;
    $state = ($state * 1103515245 + 12345) % 2147483648;
    return ($state >> 8) % $n;
}
sub pick { return $_[draw(scalar @_)]; }

# Plain text between codes: blanks, shades, blocks and letters, all bytes
# that no reader acts on.
my @text_bytes = (' ', ' ', ' ', '.', ':', 'o', 'O', '#', 'a' .. 'z',
                  map { chr } 0xb0, 0xb1, 0xb2, 0xdb, 0xdc, 0xdd, 0xde, 0xdf);
# Its lengths as between the codes of the corpus: mostly 1 to 3 bytes,
# 1.9 on average.
my @text_lengths = (0, 0, (1) x 15, (2) x 8, (3) x 3, 4, 5, 6, 7);
sub text {
    return join '', map { pick(@text_bytes) } 1 .. pick(@text_lengths);
}

# Every pair of 1 to 255, in an order drawn by the generator.
sub shuffled_pairs {
    my @pairs;
    for my $a (1 .. 255) {
        push @pairs, [$a, $_] for 1 .. 255;
    }
    for (my $i = $#pairs; $i > 0; --$i) {
        my $j = draw($i + 1);
        @pairs[$i, $j] = @pairs[$j, $i];
    }
    return @pairs;
}

# Each code of a shape followed by its text, COUNT times.
sub codes {
    my ($count, $code) = @_;
    return join '', map { $code->() . text() } 1 .. $count;
}

my @colour_values = (0, 1, 4, 5, 7, 30 .. 37, 40 .. 47);
my @guarded = map { chr } 6, 15, 16, 22, 14, 17, 19, 26;
# ^F with each selector, ^O with each letter, ^P with each letter and ^P L
# with each second letter.
my @board_codes = ((map { "\x06" . chr } 1 .. 7, 11, 12, 14 .. 18, 20 .. 25),
                   (map { "\x0f$_" } qw(C D F M N O P Q R S T U V)),
                   (map { "\x10$_" } qw(A D E N P S)),
                   (map { "\x10L$_" } qw(A D E N P S)));

our @shapes = (
    { name => 't-cursor', mode => '-t', code => 'ESC [ row ; column H, every pair of 1 to 255',
      period => sub { join '', map { "\e[$_->[0];$_->[1]H" . text() } shuffled_pairs() } },
    { name => 't-colour', mode => '-t', code => 'ESC [ ... m, 2 to 4 values of 0 1 4 5 7 30-37 40-47',
      period => sub { codes(65536, sub { "\e[" . join(';', map { pick(@colour_values) } 1 .. 2 + draw(3)) . 'm' }) } },
    # Colour lists as some editors write them, whole, and again and again:
    # the sequences the replay cache remembers, of mixed lengths around the
    # 8 bytes of one word.
    { name => 't-colour-lists', mode => '-t', code => 'ESC [ ... m, 200 lists of 1 to 5 values, each met again and again',
      period => sub {
          my @lists = map { "\e[" . join(';', map { pick(@colour_values) } 1 .. 1 + draw(5)) . 'm' } 1 .. 200;
          codes(65536, sub { pick(@lists) });
      } },
    { name => 't-lone-esc', mode => '-t', code => 'ESC and a byte of 32 to 126 other than [',
      period => sub { codes(65536, sub { my $b; do { $b = chr(32 + draw(95)) } while $b eq '['; "\e$b" }) } },
    { name => 'a-guarded', mode => '-a', code => '^F ^O ^P ^V (guarded) or ^N ^Q ^S ^Z (blanked)',
      period => sub { codes(65536, sub { pick(@guarded) }) } },
    { name => 'o-cursor', mode => '-o', code => '^V ^H row column, every pair of 1 to 255',
      period => sub { join '', map { "\x16\x08" . chr($_->[0]) . chr($_->[1]) . text() } shuffled_pairs() } },
    { name => 'o-video-other', mode => '-o', code => '^V and a byte of 9 to 255 (no video code)',
      period => sub { codes(65536, sub { "\x16" . chr(9 + draw(247)) }) } },
    { name => 'o-short-repeat', mode => '-o', code => '^Y, a text byte and a count of 1 to 8',
      period => sub { codes(65536, sub { "\x19" . pick(@text_bytes) . chr(1 + draw(8)) }) } },
    { name => 'e-board-codes', mode => '-e', code => '^F selector, ^O letter, ^P letter or ^P L letter',
      period => sub { codes(65536, sub { pick(@board_codes) }) } },
    # A message on standard error for every code, with standard output and
    # standard error in two files: nobody sees the two in order, so the
    # messages must cost no flush of standard output each.
    { name => 't-messages', mode => '-t', code => 'ESC [ s (a message each), output and messages to two files',
      period => sub { "\e[s" } },
);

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
    write_rounds($out_name, slurp($round_name), $bytes);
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
} elsif ($what eq 'shapes') {
    print join("\t", $_->{name}, $_->{mode}, $_->{code}), "\n" for @shapes;
} elsif ($what eq 'shape') {
    my ($name, $out_name, $bytes) = @ARGV;
    my ($shape) = grep { $_->{name} eq $name } @shapes;
    die "generate.pl: no shape $name\n" unless $shape;
    seed(1);
    write_rounds($out_name, $shape->{period}->(), $bytes);
} elsif ($what eq 'pack') {
    my ($dir, $count, @names) = @ARGV;
    my @screens = map { slurp($_) } @names;
    die "generate.pl: no screens\n" unless @screens;
    seed(1);
    mkdir $dir;
    for my $i (0 .. $count - 1) {
        my $screen = $screens[$i % @screens];
        my ($art, $trailer) = $screen =~ /^(.*?)(\x1a(?:SAUCE00|COMNT).*)?$/s;
        $art = substr($art, 0, 1000 + draw(2000));
        $art =~ s/[^\n]*\z//;
        $art =~ tr/\0/ /;
        my $folder = sprintf '%s/%02d', $dir, int($i / 500);
        mkdir $folder;
        my $name = sprintf '%s/screen%05d.ans', $folder, $i;
        open(my $out, '>:raw', $name) or die "generate.pl: $name: $!\n";
        print $out $art, $trailer // '';
        close $out or die "generate.pl: $name: $!\n";
    }
} else {
    die "usage: generate.pl round OUT FILE... | stream OUT ROUND BYTES | pipe ROUND BYTES"
      . " | shapes | shape NAME OUT BYTES | pack DIR COUNT FILE...\n";
}
