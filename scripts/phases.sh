# Sourced by the scripts: `phase NAME COMMAND...` runs one phase of a set-up,
# build or test run and prints its wall and processor times, so that a change
# that slows a phase shows in the run's output.
phase() {
  local name=$1
  shift
  local TIMEFORMAT="== $name: %1R s wall, %1U s user, %1S s sys"
  time "$@"
}
