#!/usr/bin/env bash
# bench/pictures.sh BUILD_DIR [RUNS]
#
# knot-render as a user runs it for a slide, each a whole process timed from
# start to exit (the GL context, the texture, the mesh and the file included):
# a 1920 x 1080 textured still at the default samples beside the same with
# --samples 1, and a 36-frame 640 x 640 turntable as one animated WebP beside
# the same at one sample and beside one 640 x 640 still. The runs take turns,
# RUNS times each after one warm-up of each; the figures are medians.
# Needs an X display; without one it runs itself under Xvfb. Prints JSON.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

build=$(cd "${1:?usage: bench/pictures.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-9}
render=$build/knot-render
[ -x "$render" ] || { echo "pictures.sh: $render is missing (build the project first)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

slide=(--size 1920x1080 --texture --yaw 30 --pitch -25)
turn=(--size 640x640 --turntable 36)
declare -A commands=(
  [still]="${slide[*]} -o $out/still.png"
  [still_plain]="${slide[*]} --samples 1 -o $out/still-plain.png"
  [turntable]="${turn[*]} -o $out/turn.webp"
  [turntable_plain]="${turn[*]} --samples 1 -o $out/turn-plain.webp"
  [still_640]="--size 640x640 -o $out/still-640.png"
)
names=(still still_plain turntable turntable_plain still_640)

# one run, in milliseconds; in the build folder, where --texture finds the grid
time_one() {
  local start end
  start=$(date +%s%N)
  # shellcheck disable=SC2086
  (cd "$build" && "$render" ${commands[$1]})
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

for name in "${names[@]}"; do time_one "$name" >/dev/null; done
declare -A samples
for ((i = 0; i < runs; i++)); do
  for name in "${names[@]}"; do
    samples[$name]+="$(time_one "$name") "
  done
done

median_us() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -n | awk '{a[NR] = $1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
printf '{"runs": %d, "frames": 36, "webp_bytes": %d, "webp_plain_bytes": %d' "$runs" \
  "$(stat -c %s "$out/turn.webp")" "$(stat -c %s "$out/turn-plain.webp")"
for name in "${names[@]}"; do
  printf ', "%s_ms": %s' "$name" "$(median_us "${samples[$name]}" | awk '{printf "%.1f", $1 / 1000}')"
done
printf '}\n'
