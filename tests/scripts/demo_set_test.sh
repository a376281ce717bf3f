#!/usr/bin/env bash
# After a run of the tests: the build's demo set is the only one forged (no
# test process wrote a set of its own: the forge logs each into LOG), and no
# test wrote into its shared, read-only files (their checksums still hold).
# Usage: demo_set_test.sh SET LOG
set -uo pipefail
set=${1%/}
log=$2
status=0
if [ ! -f "$set.sums" ]; then
  echo "FAIL: the demo set $set has no checksums: build the target demo_set"
  exit 1
fi
if [ -s "$log" ]; then
  echo "FAIL: the tests forged $(wc -l <"$log") demo set(s) of their own besides the build's one:"
  sed 's/^/  /' "$log"
  echo "A test gets the demo data from test::demo_data (tests/support/demo_data.h), which links the"
  echo "build's set; forge::write_demo in a test costs a whole set each run."
  status=1
fi
if ! changed=$(cd "$set" && sha256sum --quiet -c "$set.sums" 2>&1); then
  echo "FAIL: a test wrote into the shared demo set $set:"
  echo "$changed" | sed 's/^/  /'
  echo "The set's files are hard links in every test's folder: a test that changes one replaces it"
  echo "(forge::write_file removes the old name first), and one that writes into the archive head"
  echo "asks test::demo_data for its own copy of RESOURCE.000 (test::ArchiveHead::Own)."
  status=1
fi
[ $status -eq 0 ] && echo "demo set: one forged, unchanged"
exit $status
