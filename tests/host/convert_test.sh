#!/usr/bin/env bash
# vorm-host convert, run as a user runs it: peer-written files converted through the module in
# every format and variant, by path and through memory, read back by netpbm with the samples of
# the original. Usage: convert_test.sh VORM_HOST PEER_FIXTURE_FOLDER
set -euo pipefail
host=$1
peer=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The samples netpbm reads from a file, in one plain form.
samples() { pamtopnm -plain "$1" | tr -s ' \n' '\n\n'; }

for input in "$peer"/pillow-pbm-13x4.pbm "$peer"/netpbm-plain-pgm-9x2.pgm \
             "$peer"/magick-ppm-16x5.ppm "$peer"/netpbm-plain-ppm-7x3.ppm; do
  extension=${input##*.}
  for variant in "" --ascii; do
    for transfer in "" --memory; do
      out="$work/out.$extension"
      "$host" convert --quiet $variant $transfer "$input" "$out" >/dev/null
      if ! cmp -s <(samples "$input") <(samples "$out"); then
        echo "convert $variant $transfer $input: samples differ" >&2
        exit 1
      fi
    done
  done
done

# A colour file to black and white, with the format named and no extension to go by.
"$host" convert --quiet --format pbm --no-dither --tree-depth 3 "$peer/magick-ppm-16x5.ppm" \
  "$work/bw" >/dev/null
[ "$(head -c 2 "$work/bw")" = P4 ] || { echo "no P4 written" >&2; exit 1; }
pamtopnm "$work/bw" >/dev/null

# Usage errors answer 2, a missing input 1.
status=0; "$host" convert --format tiff "$peer/magick-ppm-16x5.ppm" "$work/out" 2>/dev/null || status=$?
[ "$status" = 2 ] || { echo "unknown format: status $status" >&2; exit 1; }
status=0; "$host" convert "$work/missing.ppm" "$work/out.ppm" 2>/dev/null || status=$?
[ "$status" = 1 ] || { echo "missing input: status $status" >&2; exit 1; }
echo "convert: all conversions read back alike"
