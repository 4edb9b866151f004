# Shared by the CI scripts (sourced, not run): the step header, clean-up at
# exit, a virtual X server, and the locale the programs run in.

# Wine maps file names through the Unix locale, and the tests name files in
# many scripts: with no locale set (a fresh root shell) it would be ASCII.
# C.UTF-8 is always there on Debian.
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# Started with an empty environment (env -i), bash searches its default path
# but does not export it, and cmake, which finds its own modules through
# PATH, would not start.
export PATH="${PATH:-/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin}"

KK_STEP_PREFIX=${KK_STEP_PREFIX:-}
KK_STEP_START=$SECONDS
KK_STEP_NAME=

# step NAME: prints how long the previous step took, then NAME with the
# time since the start and the free disk space (a full disk shows as such).
step() {
    if [ -n "$KK_STEP_NAME" ]; then
        local took=$((SECONDS - KK_STEP_START))
        echo "--- ${KK_STEP_PREFIX}${KK_STEP_NAME}: $((took / 60)) min $((took % 60)) s"
    fi
    KK_STEP_NAME=$*
    KK_STEP_START=$SECONDS
    echo
    echo "=== ${KK_STEP_PREFIX}$* ($((SECONDS / 60)) min $((SECONDS % 60)) s," \
        "$(df -Pm . | awk 'NR == 2 { print $4 }') MB free) ==="
}

# at_exit COMMAND: runs COMMAND when the script ends, failed or not, after
# the commands registered before it.
KK_AT_EXIT=()
kk_run_at_exit() {
    local command
    for command in "${KK_AT_EXIT[@]}"; do
        eval "$command" || true
    done
}
trap kk_run_at_exit EXIT
at_exit() { KK_AT_EXIT+=("$1"); }

# start_xvfb WIDTHxHEIGHT: a virtual X server on a free display number (the
# server picks it and writes it to fd 3), DISPLAY set to it, stopped when the
# script ends.
start_xvfb() {
    local size=$1 display_file
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
    KK_XVFB_PID=$!
    at_exit 'kill "$KK_XVFB_PID" 2>/dev/null; wait "$KK_XVFB_PID" 2>/dev/null'
    for _ in $(seq 100); do
        [ -s "$display_file" ] && break
        sleep 0.1
    done
    if [ ! -s "$display_file" ]; then
        rm -f "$display_file"
        echo "Xvfb did not start" >&2
        return 1
    fi
    export DISPLAY=":$(head -n 1 "$display_file")"
    rm -f "$display_file"
}

# The compiler cache keys on paths relative to the checkout, so that a clone
# in another folder (as CI makes) finds what an earlier build compiled.
export CCACHE_BASEDIR="$PWD"

# configure_sanitizer_build FOLDER: the one sanitizer build, which serves the
# tests and the fuzzers (clang, AddressSanitizer and UndefinedBehaviorSanitizer,
# every object instrumented for libFuzzer's coverage), at -O1 with
# assertions on: the checks stay and the signal tests run in a fraction of the
# time they take unoptimised. Line tables only (-g1): reports name file and
# line, and the test programs stay a fraction of the size full debug
# information makes them.
configure_sanitizer_build() {
    CC=clang CXX=clang++ cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DKK_SANITIZE=ON -DKK_FUZZ=ON -DKK_TESTS=ON \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
}
