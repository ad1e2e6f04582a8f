#!/usr/bin/env bash
# boundary_test.sh BUILD TARGET=HEADER...
# The probe of os2.h must compile; every other probe must fail on its own header.
set -uo pipefail
build=$1
shift
failed=0
for probe in "$@"; do
  target=${probe%%=*}
  header=${probe#*=}
  output=$(cmake --build "$build" --target "$target" 2>&1)
  status=$?
  if [ "$header" = os2.h ]; then
    if [ $status -ne 0 ]; then
      echo "FAIL: a program cannot include os2.h:"
      echo "$output"
      failed=1
    fi
  elif [ $status -eq 0 ]; then
    echo "FAIL: a program compiles with the layer's $header"
    failed=1
  elif ! grep -q -F "$header: No such file" <<<"$output"; then
    echo "FAIL: the probe of $header failed for another reason:"
    echo "$output"
    failed=1
  else
    echo "ok: $header is out of a program's reach"
  fi
done
exit $failed
