#!/bin/sh
# Makes the raster brand pictures of the front end (scene sheet, square and splash picture)
# with ffmpeg. The outputs are committed under frontend/public/brand/.
set -e
out="$(dirname "$0")/../frontend/public/brand"
tile() { # colour0 colour1 type
  echo "gradients=s=300x300:c0=$1:c1=$2:x0=0:y0=0:x1=300:y1=300:d=1:r=1:type=$3,format=rgb24"
}
ffmpeg -v error -y \
  -f lavfi -i "$(tile 0x2b3a67 0xff8f6b radial)" -f lavfi -i "$(tile 0x101117 0xc0fc48 linear)" -f lavfi -i "$(tile 0x1f6f8b 0xf6d186 linear)" \
  -f lavfi -i "$(tile 0xe8e8e3 0x6c5ce7 radial)" -f lavfi -i "$(tile 0xff5f8f 0x2d1b4e linear)" -f lavfi -i "$(tile 0xf4a261 0x264653 radial)" \
  -f lavfi -i "$(tile 0x3d2c8d 0xc0fc48 radial)" -f lavfi -i "$(tile 0xffd166 0xef476f linear)" -f lavfi -i "$(tile 0x06d6a0 0x073b4c radial)" \
  -filter_complex "[0][1][2][3][4][5][6][7][8]xstack=inputs=9:layout=0_0|w0_0|w0+w1_0|0_h0|w0_h0|w0+w1_h0|0_h0+h1|w0_h0+h1|w0+w1_h0+h1[v]" \
  -map "[v]" -frames:v 1 -c:v libwebp -quality 80 "$out/scenes.webp"
ffmpeg -v error -y -f lavfi -i "$(tile 0x101117 0x2a2b37 radial)" -frames:v 1 -c:v libwebp -quality 85 "$out/Square.webp"
# The splash: a soft brand glow that breathes once.
ffmpeg -v error -y -f lavfi -i "color=c=0x101117:s=480x480:d=1.6:r=20,format=rgba" \
  -f lavfi -i "gradients=s=480x480:c0=0xc0fc4888:c1=0x10111700:x0=240:y0=240:x1=480:y1=480:type=radial:d=1.6:r=20,format=rgba" \
  -filter_complex "[1]fade=in:st=0:d=0.6:alpha=1[g];[0][g]overlay" -c:v libwebp_anim -loop 1 -quality 70 "$out/Snipora.webp"
