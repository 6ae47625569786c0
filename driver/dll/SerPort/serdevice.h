// Finding out what is attached (the probe) and describing it: the device record, the
// layer description, button names and the device picture.
#pragma once
#include <string>
#include "serstate.h"
#include "sermodel.h"

namespace serport {

constexpr int kProbeRounds = 8;
constexpr int kProbePolls = 10;
constexpr unsigned kProbePollMs = 100;
constexpr size_t kProbeReadBytes = 1024;

// Asks for the version banner until one arrives: at most kProbeRounds requests, each
// followed by kProbePolls polls. On success *banner holds its kBannerChars characters.
bool Probe(Io& io, std::string* banner, BannerHeader* header);

// Takes a found banner into the caller's record and the layer's current device:
// version, model, and the state every device starts in.
void Identify(LayerState& s, OvDeviceInfo* record, const std::string& banner, BannerHeader header);

void FillLayerInfo(OvDevLayerInfo* info);

// The current device for a caller; the caller keeps its own LED enable field.
void CopyDeviceInfo(const LayerState& s, OvDeviceInfo* out);

// The name of a button (from 1) of a device type, or null when it has none.
const char* ButtonName(int32_t type, uint32_t button);
// The picture's file name in the suite's "Images" folder.
const char* ImageFileName(int32_t type);
// home (ending with a backslash) + "Images\" + the picture into path (length in and out,
// terminator included): 0, or 20 with the length needed.
HvtErrorCode ComposeImagePath(const char* home, int32_t type, char* path, uint32_t* length);

}  // namespace serport
