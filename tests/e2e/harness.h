// The end-to-end harness: start.exe and the small test programs under Wine,
// on a virtual X display of our own, driven with real pointer events.
//
// One Environment per run owns the display (Xvfb), the Wine prefix (made once
// per build tree and reused) and a warm wineserver. Each test lays out a fresh
// folder under the run's work folder, starts programs with Wine, waits on
// conditions with deadlines, and ends what it started.
//
// This header gathers the pieces:
//   files.h    reading, writing and laying out files
//   process.h  programs started from the harness, and waits with deadlines
//   pixels.h   places and pixels on the screen
//   screen.h   the X display: windows, grabs, pointer and key events
//   records.h  what the programs tell: sound trace, engine record, peek.exe
//   wine.h     the prefix, the display and the wineserver of the run
//   art.h      the launcher's buttons, looks and committed pictures
//   media.h    picture and sound files the harness writes
#pragma once

#include "art.h"
#include "files.h"
#include "media.h"
#include "pixels.h"
#include "process.h"
#include "records.h"
#include "screen.h"
#include "wine.h"
