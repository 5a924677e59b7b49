#!/usr/bin/env bash
# Speaks the example character's sentence into tools/example/voice.wav (22050 Hz, mono,
# 16-bit PCM), the input of examplegen. A developer's tool: the build reads the committed
# file and needs neither program. Needs espeak-ng and sox (Debian packages of the same
# names).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-"$here/voice.wav"}
sentence="Hello there! I am the little talking head who lives in this player."

for tool in espeak-ng sox soxi; do
  command -v "$tool" >/dev/null 2>&1 || { echo "make-voice.sh: $tool is missing (apt-get install espeak-ng sox)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
espeak-ng -v en-us -s 150 -p 55 -w "$work/raw.wav" "$sentence"
# Trim the silence at both ends, leave a short pause before and after, peak at -1 dB.
sox -R "$work/raw.wav" -r 22050 -c 1 -b 16 -e signed-integer "$out" \
  silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse pad 0.15 0.25 norm -1

seconds=$(soxi -D "$out")
if ! awk -v s="$seconds" 'BEGIN { exit !(s >= 3 && s <= 6) }'; then
  echo "make-voice.sh: $out lasts $seconds s, not 3 to 6 s" >&2
  exit 1
fi
echo "$out: $seconds s"
