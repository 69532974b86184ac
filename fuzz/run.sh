#!/bin/sh
# Runs one harness of a fuzz build over seeds taken from tests/fixtures.
#   fuzz/run.sh BUILD_DIR NAME SECONDS        NAME: script, checker, chart, image, rar, commandline, mp3, effect
# The corpus grows in BUILD_DIR/corpus/NAME, crashes land in BUILD_DIR/crashes/NAME.
set -eu
build=$(cd "$1" && pwd) name=$2 seconds=$3
source=$(cd "$(dirname "$0")/.." && pwd)
corpus=$build/corpus/$name
crashes=$build/crashes/$name
mkdir -p "$corpus" "$crashes"
fixtures=$source/tests/fixtures
case $name in
script | checker | chart)
    cp "$source/data-src/script.kzml" "$corpus/seed-script.kzml"
    # What editors write, the judge's rules and an entry left open.
    printf '\357\273\277<?xml version="1.0"?><!-- c --><script tempo=\047120\047><note text="a &amp; b &#65;"/><effect name="tunnel" start="0" end="4"><trigger name="fade" value="3" start="1" repeat="2" delay="0.5"/></effect><effect name="tunnel" start="2" end="6"/><effect name="grid" strat="1" end="1e999"><triger/></effect></script>' >"$corpus/seed-rules"
    printf '<script>\n<effect name="munscroll" start="0" end="9">\n<effect name="thx" start="1" end="2"/>\n</script>' >"$corpus/seed-open"
    printf '<script><effect name="a" start="0" end="2"><attribute name="x" value="1"/><trigger name="t" value="v" start="0.5" repeat="3" delay="0.1"/></effect></script>' >"$corpus/seed-small"
    # Sizes that matter: numbers far longer than a recursive matcher's stack allows, and
    # floods of elements and stray end tags near the limits.
    { printf '<script><effect name="grid" start="'; head -c 100000 /dev/zero | tr '\000' 1
      printf '" end="5"><trigger name="color" value="1" repeat="'; head -c 30000 /dev/zero | tr '\000' ' '
      printf '2" delay="0.5"/></effect></script>'; } >"$corpus/seed-long-numbers"
    { printf '<script>'; head -c 400000 /dev/zero | sed 's/\x00\x00\x00\x00/<\/a>/g'; printf '</script>'; } >"$corpus/seed-strays"
    # As long as a script may be (Script::MAX_BYTES): libFuzzer grows inputs towards it.
    max_len=16777216 ;;
image)
    # First byte: 0 TGA, 1 JPEG, 2 PNG; +4 loads into the alpha channel.
    for f in "$fixtures"/tga/*.tga; do { printf '\000'; cat "$f"; } >"$corpus/seed-$(basename "$f")"; done
    for f in "$fixtures"/jpeg/*.jpg; do { printf '\001'; cat "$f"; } >"$corpus/seed-$(basename "$f")"; done
    for f in "$fixtures"/png/*.png; do { printf '\002'; cat "$f"; } >"$corpus/seed-$(basename "$f")"; done
    { printf '\004'; cat "$fixtures/tga/200x32_l_bl_raw.tga"; } >"$corpus/seed-alpha.tga"
    { printf '\005'; cat "$fixtures/jpeg/testimggray.jpg"; } >"$corpus/seed-alpha.jpg"
    max_len=65536 ;;
rar)
    # The multi-block archive unpacks to 20 MB: too slow to be a seed.
    for f in "$fixtures"/rar/*.rar; do
        case $f in *multi_lzss*) continue ;; esac
        cp "$f" "$corpus/seed-$(basename "$f")"
    done
    max_len=65536 ;;
commandline)
    printf '/usr/bin/quillmarsh /nosound /window /screen:1 /level=2' >"$corpus/seed-1"
    printf '/a:b=c / /=x /  spaced name  :  value  //' >"$corpus/seed-2"
    max_len=4096 ;;
mp3)
    # First byte: the output rate (0 44100, 1 48000, 2 22050, 3 8000). Half a second of noise
    # encoded by lame at two rates, and the first with 208 bytes of the second spliced into it.
    head -c 88200 /dev/urandom >"$corpus/noise.raw"
    lame --quiet -r -s 44.1 --bitwidth 16 -m s -b 128 "$corpus/noise.raw" "$corpus/noise44.mp3"
    lame --quiet -r -s 22.05 --bitwidth 16 -m m -b 32 "$corpus/noise.raw" "$corpus/noise22.mp3"
    { printf '\000'; cat "$corpus/noise44.mp3"; } >"$corpus/seed-44100"
    { printf '\002'; cat "$corpus/noise22.mp3"; } >"$corpus/seed-22050"
    { printf '\001'; head -c 4180 "$corpus/noise44.mp3"; tail -c 208 "$corpus/noise22.mp3";
      tail -c +4181 "$corpus/noise44.mp3"; } >"$corpus/seed-mixed"
    rm -f "$corpus/noise.raw" "$corpus/noise44.mp3" "$corpus/noise22.mp3"
    max_len=65536 ;;
effect)
    # First byte: the effect; then picture sizes and seeds, triggers and renders.
    for i in $(seq 0 18); do
        printf '%b\001\002\000\001\000\017\001\002\003\004\140\000\001\000\000\200\000\002\003\141\000\002\000\000\100\000' "\\0$(printf %03o "$i")" \
            >"$corpus/seed-effect-$i"
    done
    max_len=4096 ;;
*) echo "unknown harness $name" >&2; exit 2 ;;
esac
cd "$crashes"
exec "$build/fuzz/fuzz_$name" "$corpus" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$max_len" \
    -timeout=30 -print_final_stats=1
