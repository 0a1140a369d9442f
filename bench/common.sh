# Sourced by the benchmarks on the host and again inside user-mode Linux: where things are, and
# how a command is timed and counted there.

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
uml_run=$top/tests/kernel/uml-run
card_probe=$top/build/tests/kernel/card_probe
runs=${RUNS:-15}

require_probe() {
    [ -x "$card_probe" ] || { echo "$card_probe is missing: build first (cmake --preset default && cmake --build --preset default)" >&2; exit 1; }
}

# "a / b" with two decimals.
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'
}

# The wall-clock time of one run of the command, in milliseconds.
run_ms() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null
    awk -v end="$EPOCHREALTIME" -v start="$start" 'BEGIN { printf "%.3f\n", (end - start) * 1000 }'
}

# The medians, in milliseconds, of RUNS runs of two commands given as "A ... -- B ...", taken
# in turns so that both see the same state of the machine.
median_pair_ms() {
    local first=() second=() a=() b=() i
    while [ "$1" != -- ]; do first+=("$1"); shift; done
    shift
    second=("$@")
    for ((i = 0; i < runs; i++)); do
        a+=("$(run_ms "${first[@]}")")
        b+=("$(run_ms "${second[@]}")")
    done
    echo "$(printf '%s\n' "${a[@]}" | sort -g | sed -n "$((runs / 2 + 1))p") $(printf '%s\n' "${b[@]}" | sort -g | sed -n "$((runs / 2 + 1))p")"
}

# The number of system calls of the command and its children.
syscalls() {
    local report
    report=$(mktemp)
    strace -f -c -o "$report" "$@" >/dev/null
    awk '$NF == "total" { print $4 }' "$report"
    rm -f "$report"
}

# Boots user-mode Linux on the image (mount options, image, then the command) and shows what the
# command printed; stops the benchmark when the machine or the command failed. A benchmark runs
# for minutes in the machine, more on a loaded host, so the machine gets an hour unless told. The
# array uml_flags, where set, holds more of uml-run's options.
run_in_uml() {
    local options=$1 image=$2 work
    shift 2
    work=$(dirname "$image")/machine
    UML_RUN_TIMEOUT=${UML_RUN_TIMEOUT:-3600} "$uml_run" ${uml_flags[@]+"${uml_flags[@]}"} -o "$options" "$image" \
        "$work" "$@" || exit 1
    cat "$work/stdout"
    if [ "$(cat "$work/status")" != 0 ]; then
        echo "the benchmark failed inside user-mode Linux:" >&2
        cat "$work/stderr" >&2
        exit 1
    fi
}
