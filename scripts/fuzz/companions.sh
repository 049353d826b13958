#!/usr/bin/env bash
# Fuzzes the companions' decoders with libFuzzer (clang, ASan + UBSan).
#   scripts/fuzz/companions.sh [seconds per target, default 120]
# Seeds are made here with ffmpeg and exiftool; crashes land in build-fuzz/.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
secs="${1:-120}"
out="$root/build-fuzz"
mkdir -p "$out"
src="$root/companions"
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I$src"
libs="$(pkg-config --cflags --libs opencv4 exiv2 libheif libavformat libavcodec libavutil libswscale) -lgif"
common="$src/common/protocol.cpp $src/common/picture.cpp"
gallery="$(ls "$src"/gallery/*.cpp | grep -v main.cpp | tr '\n' ' ')"
mask="$src/mask/subject.cpp $src/mask/mask_job.cpp"
defs='-DZQ_CASCADE_DIR="/usr/share/opencv4/haarcascades"'

echo "building fuzz targets ..."
clang++ $flags $defs "$src/fuzz/fuzz_files.cpp" $common $gallery $libs -o "$out/fuzz_files"
clang++ $flags $defs "$src/fuzz/fuzz_lines.cpp" $common $gallery $mask $libs -o "$out/fuzz_lines"

seeds="$out/seeds-files"
mkdir -p "$seeds" "$out/seeds-lines"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=64x48 -frames:v 1 "$seeds/a.jpg"
exiftool -q -q -overwrite_original -n -Orientation=6 -GPSLatitude=1 -GPSLatitudeRef=S \
  -GPSLongitude=2 -GPSLongitudeRef=W -Make=M -DateTimeOriginal="2020:01:01 00:00:00" "$seeds/a.jpg"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=32x24 -frames:v 1 "$seeds/b.png"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=32x24 -frames:v 2 "$seeds/c.gif"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=32x24:d=0.2 -metadata location=+1.5+2.5/ "$seeds/d.mov"
ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc=s=32x24 -frames:v 1 "$seeds/e.webp"
printf '%s' '{"id":"f","b64":"/9j/4AAQ"}' > "$out/seeds-lines/frame"
printf '%s' '{"id":"m","max":64,"b64":"iVBORw0KGgo="}' > "$out/seeds-lines/mask"
printf '%s' '{"id":"j","path":"/nonexistent.jpg","thumb":"/tmp/zq-fuzz-t.jpg","want":6}' > "$out/seeds-lines/job"

# The targets load the picture models as the programs do (the build's model
# folder unless ZQ_MODEL_DIR names another); without them the fallbacks run.
export ZQ_MODEL_DIR="${ZQ_MODEL_DIR:-$root/build/src/models}"
[ -f "$ZQ_MODEL_DIR/face_detector_blaze.onnx" ] && echo "with the picture models of $ZQ_MODEL_DIR" ||
  echo "no picture models in $ZQ_MODEL_DIR: fuzzing the fallbacks"
# A real face for the frame and mask seeds, so mutations reach the models.
face="/usr/share/doc/opencv-doc/examples/data/messi5.jpg"
if [ -f "$face" ]; then
  ffmpeg -nostdin -loglevel error -y -i "$face" -vf "crop=160:160:150:40,scale=64:64" "$seeds/face.jpg"
  printf '{"id":"f","b64":"%s"}' "$(base64 -w0 "$seeds/face.jpg")" > "$out/seeds-lines/frame-face"
  printf '{"id":"m","max":64,"b64":"%s"}' "$(base64 -w0 "$seeds/face.jpg")" > "$out/seeds-lines/mask-face"
fi

cd "$out"
mkdir -p corpus-files corpus-lines
echo "fuzzing files for $secs s ..."
ASAN_OPTIONS=detect_leaks=0 ./fuzz_files -max_total_time="$secs" -max_len=65536 -rss_limit_mb=4096 \
  -print_final_stats=1 corpus-files "$seeds" 2>&1 | grep -E "^Done|ERROR|SUMMARY|stat::number_of_executed_units" || true
echo "fuzzing lines for $secs s ..."
ASAN_OPTIONS=detect_leaks=0 ./fuzz_lines -max_total_time="$secs" -max_len=8192 -rss_limit_mb=4096 \
  -print_final_stats=1 corpus-lines seeds-lines 2>&1 | grep -E "^Done|ERROR|SUMMARY|stat::number_of_executed_units" || true
ls crash-* leak-* timeout-* oom-* 2>/dev/null && { echo "findings above"; exit 1; } || echo "no findings"
