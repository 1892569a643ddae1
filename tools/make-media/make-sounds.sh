#!/usr/bin/env bash
# Makes our warning, camera and fanfare sounds with sox into res/ (or the directory given).
# Needs sox (Debian package "sox"); the results are committed, so a build does not need it.
set -euo pipefail
out=${1:-"$(dirname "$0")/../../res"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 44.1 kHz mono 16-bit without dither, so every run writes the same bytes.
fmt=(-D -r 44100 -c 1 -b 16)
n=0

# tone <seconds> <wave> <frequency or sweep> <volume>: one note with soft edges
tone() {
  n=$((n + 1))
  sox "${fmt[@]}" -n "$work/$(printf %03d $n).wav" synth "$1" "$2" "$3" vol "$4" fade q 0.01 "$1" 0.02
}
rest() {
  n=$((n + 1))
  sox "${fmt[@]}" -n "$work/$(printf %03d $n).wav" trim 0 "$1"
}
finish() {
  sox "$work"/*.wav "${fmt[@]}" "$out/$1"
  rm -f "$work"/*.wav
  n=0
}

# Level 1: two calm mid-pitched beeps, well inside the 1.5 s repeat.
tone 0.16 sine 880 0.6
rest 0.10
tone 0.16 sine 880 0.6
finish Warnung1.wav

# Level 2: three fast high two-tone square bursts, harsher and more urgent.
for _ in 1 2 3; do
  tone 0.09 square 1568 0.35
  tone 0.09 square 1976 0.35
  rest 0.05
done
finish Warnung2.wav

# A speed camera ahead: three quick rising chimes, unlike both warnings and short enough to
# end well before the next one 1.5 s later.
tone 0.08 sine 1046.5 0.6
rest 0.03
tone 0.08 sine 1318.5 0.6
rest 0.03
tone 0.14 sine 1568 0.6
finish Kamera.wav

# End of a run: a rising major arpeggio with a held top note.
tone 0.12 sawtooth 523.25 0.3
tone 0.12 sawtooth 659.25 0.3
tone 0.12 sawtooth 783.99 0.3
rest 0.04
tone 0.55 sawtooth 1046.5 0.35
finish tada.wav
