// The rules that connect a speaker file with the design: what a save takes from the
// design state and the main window's fields, and what a load puts back. The windows
// fill their controls from the record themselves; these functions keep the data side
// in one place for them and for the command line.
#pragma once

#include <string>

#include "core/design_state.h"
#include "files/speaker_file.h"

namespace vantor::files {

// The texts of the main window's seven fields, named after the fields.
struct FieldTexts {
    std::string Model;
    std::string Manuf;
    std::string Desc;
    std::string Serial;
    std::string fs_text;
    std::string Qts_text;
    std::string Vas_text;

    bool operator==(const FieldTexts&) const = default;
};

// The record a save writes: the seven field texts unchanged, boxes 1 to 4 in "#0.00"
// with their flags ("Show" only for BoxShown 1), the port box in "#" and the port
// diameter text, each user box's type with the settings of that type only (those
// the design keeps for its other types are not written), and the drivers, the amplifier
// and the filter chain (state.system), and the tolerances of fs, Qts and Vas. The fs,
// Qts and Vas numbers are not consulted.
SpeakerFile MakeSpeakerFile(const core::DesignState& state, const FieldTexts& fields);
// The same with the driver details, written after line 37 (nothing when they are empty).
SpeakerFile MakeSpeakerFile(const core::DesignState& state, const FieldTexts& fields,
                            const core::DriverDetails& details);

// What a successful load does to the data: the seven texts go into the fields, and fs,
// Qts and Vas are committed from theirs as on leaving the field (so their texts may be
// rewritten); boxes 1 to 4 take the values of their lines, their flags and their types
// (Standard with default settings for a box the file gives no type, so nothing of the
// design before stays); the port box is taken only when the line names box 1 to 4; the
// port diameter text is taken; the drivers, the amplifier and the filters become the
// file's (SystemSettings{} for a file that gives none, again keeping nothing), and so do
// the tolerances (none for a file that gives none).
// Slots 5 and 6 are left alone. The designer's box fields take the line texts
// (file.Box(i).vbText, .fbText). The caller then sets CurrentFileName and clears
// DataChanged once its controls are filled.
void ApplySpeakerFile(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields);
// The same, and the file's driver details replace the design's (a file without details
// leaves none). The details live beside the design state, owned with it.
void ApplySpeakerFile(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields,
                      core::DriverDetails& details);

// Puts a driver into the design, as the library's Use and the measurement's Use do: the
// file's seven texts go into the fields and fs, Qts and Vas are committed from theirs;
// its details replace the design's, except the drive level, which belongs to the design
// and stays (as do the details of a later version that the design keeps). The boxes,
// the port and the system are left alone. The caller marks the design changed.
void ApplyDriverFile(const SpeakerFile& file, core::DesignState& state, FieldTexts& fields,
                     core::DriverDetails& details);

}  // namespace vantor::files
