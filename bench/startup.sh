#!/usr/bin/env bash
# bench/startup.sh BUILD_DIR [RUNS]
#
# Start-up of knot-viewer to its first resize report and to its first frame on
# the screen, beside bare-scene (the same window, texture upload and first
# frame written straight against the libraries: the reference) and
# bare-window (the same window only cleared once: what freeglut and X cost
# alone), and the peak resident memory (VmHWM) of each once that frame is
# there. The three take turns, RUNS times each after one warm-up start of each
# that fills the page cache; the figures are medians.
# Then the viewer's own start-up sequence, step by step (startup-stages), as
# many times. Needs an X display; without one it runs itself under Xvfb.
# Prints JSON.
set -euo pipefail

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

build=$(cd "${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-15}
probe=$build/startup-probe
bare=$build/bare-window
scene=$build/bare-scene
stages=$build/startup-stages
for program in "$probe" "$build/knot-viewer" "$bare" "$scene" "$stages"; do
  [ -x "$program" ] || { echo "startup.sh: $program is missing (build the project first)" >&2; exit 1; }
done

samples=$(mktemp -d)
trap 'rm -rf "$samples"' EXIT

# the viewer runs where its texture is, as scripts/run starts it
run_viewer() { "$probe" knot "$build" "$build/knot-viewer"; }
run_bare() { "$probe" clear "$build" "$bare"; }
# it draws the viewer's pixels, so the probe waits for the same tube
run_scene() { "$probe" knot "$build" "$scene"; }

run_viewer >/dev/null
run_scene >/dev/null
run_bare >/dev/null
for ((i = 0; i < runs; i++)); do
  run_viewer >>"$samples/viewer"
  run_scene >>"$samples/scene"
  run_bare >>"$samples/bare"
done
for ((i = 0; i < runs; i++)); do
  (cd "$build" && "$stages" 2>>"$samples/stages" >/dev/null)
done

# median of one key=value field over the lines of a sample file
median() {
  sed -n "s/.*\b$2=\([-0-9.]*\).*/\1/p" "$1" | sort -g |
    awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

figures() {
  printf '{"resize_ms": %s, "frame_ms": %s, "vmhwm_kb": %s, "vmrss_kb": %s}' \
    "$(median "$1" resize_ms)" "$(median "$1" frame_ms)" "$(median "$1" vmhwm_kb)" "$(median "$1" vmrss_kb)"
}

stage_figures() {
  local key out=""
  for key in main_ms state_ms glut_ms gl_ms texture_ms to_display_ms first_draw_ms swap_ms \
    rss_before_texture_kb rss_after_texture_kb hwm_after_texture_kb hwm_first_frame_kb; do
    out+="${out:+, }\"$key\": $(median "$samples/stages" "$key")"
  done
  printf '{%s}' "$out"
}

printf '{"runs": %d,\n "viewer": %s,\n "scene": %s,\n "bare": %s,\n "stages": %s}\n' "$runs" \
  "$(figures "$samples/viewer")" "$(figures "$samples/scene")" "$(figures "$samples/bare")" "$(stage_figures)"
