#!/usr/bin/env bash
# Runs a command on a private Xvfb server of its own (a free display is picked
# by the server itself, so parallel test runs never collide).
set -euo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "with-xvfb.sh: Xvfb is not installed (run tools/install-deps.sh)" >&2
    exit 1
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true; rm -f "$fifo"' EXIT
read -r display <"$fifo"
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
"$@"
