#!/bin/sh
# Stands in for GNU parallel in the pages' commands: `parallel COMMAND :::
# ARG...` runs COMMAND once for each ARG in turn, with {} replaced by it.
set -eu
command="$1"
shift
[ "${1:-}" = ":::" ] && shift
for argument in "$@"; do
  sh -c "$(printf '%s\n' "$command" | sed "s/{}/$argument/g")"
done
