#!/usr/bin/env bash
# Writes the short clips the video tests play (tests/data/video); run it again only to change them.
#  bars.mp4         64 x 64, 8 fps, 2 s: top half red, bottom half blue, and a green bar 8 pixels wide that
#                   steps 8 pixels right every frame (frame n covers x = 8 (n mod 8) .. +8).
#  alpha_right.mp4  64 x 32, 8 fps, 1 s: colour on the left (red), transparency on the right (a white
#                   mask over its left 16 columns, black over the rest).
#  alpha_bottom.mp4 32 x 64, 8 fps, 1 s: colour on top (red), transparency below (white over its top 16
#                   rows, black over the rest).
#  tone.mp4         the picture of bars.mp4 with a sound track: a 440 Hz sine in stereo at 48 kHz (AAC).
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/tests/data/video"
mkdir -p "$out"
enc=(-c:v libx264 -pix_fmt yuv420p -crf 8 -preset veryslow -g 8 -bf 0 -movflags +faststart -an -y -loglevel error)

ffmpeg -f lavfi -i "color=red:s=64x32:r=8:d=2[a];color=blue:s=64x32:r=8:d=2[b];color=lime:s=8x64:r=8:d=2[g];[a][b]vstack[s];[s][g]overlay=x='8*mod(n+7\,8)':y=0:eval=frame" \
  "${enc[@]}" "$out/bars.mp4"
ffmpeg -i "$out/bars.mp4" -f lavfi -i "sine=f=440:r=48000:d=2,aformat=channel_layouts=stereo" \
  -c:v copy -c:a aac -b:a 48k -shortest -movflags +faststart -y -loglevel error "$out/tone.mp4"
ffmpeg -f lavfi -i "color=red:s=32x32:r=8:d=1[c];color=black:s=32x32:r=8:d=1,drawbox=x=0:y=0:w=16:h=32:color=white:t=fill[m];[c][m]hstack" \
  "${enc[@]}" "$out/alpha_right.mp4"
ffmpeg -f lavfi -i "color=red:s=32x32:r=8:d=1[c];color=black:s=32x32:r=8:d=1,drawbox=x=0:y=0:w=32:h=16:color=white:t=fill[m];[c][m]vstack" \
  "${enc[@]}" "$out/alpha_bottom.mp4"

# The sample drama's video (samples/sample-drama/video/sea.mp4): 108 x 192, 10 fps, 3 s, a dark blue sea
# under which a lighter band rises and falls.
sample="$(cd "$(dirname "$0")/.." && pwd)/samples/sample-drama/video"
mkdir -p "$sample"
ffmpeg -f lavfi -i "color=0x102850:s=108x192:r=10:d=3[s];color=0x3c78b4:s=108x24:r=10:d=3[b];[s][b]overlay=x=0:y='120+30*sin(2*PI*n/30)':eval=frame" \
  "${enc[@]}" "$sample/sea.mp4"
