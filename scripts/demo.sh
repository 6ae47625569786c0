#!/usr/bin/env bash
# The suite's main job, run from the x64 build under Wine.
set -eu
build=$1
echo "demo: the driver server is not part of this build yet; built deliverables:"
ls "$build/out/bin"
