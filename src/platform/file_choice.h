// What a window asks for when it wants a file chosen: the kind of file (the pattern the
// program's file dialog lists, the extension a bare name gets, whether opening previews
// a speaker file) and where the choice starts. The program's file dialog
// (windows/filedialog) answers these requests through platform::Services.
#pragma once

#include <QString>

namespace vantor::platform {

// The kind of file a dialog chooses: the pattern its file list starts on, the extension
// added to a name without one, and whether opening previews (and so insists on) a
// speaker file.
struct FileKind {
    QString pattern;
    QString extension;
    bool previewSpeakerFile = false;

    // The speaker files' pattern and the extension a bare speaker file name gets.
    static constexpr const char* SpeakerPattern = "*.spk";
    static constexpr const char* SpeakerExtension = ".spk";

    static FileKind Speaker();
    // Frequency response (".frd") and impedance (".zma") text files.
    static FileKind Response();
    static FileKind Impedance();
    // A measurement to open: the response and impedance files and the plain text and
    // CSV files other programs write them as.
    static FileKind Measurement();
    // The printed page saved as a PDF file when no printer is installed.
    static FileKind Pdf();

    bool operator==(const FileKind&) const = default;
};

// A file to choose: to open (an existing file) or to save (a new name, confirming a
// replacement).
struct FileRequest {
    FileKind kind = FileKind::Response();  // the pattern and default extension
    QString suggested;                     // the starting path (save) or directory (open)
    bool save = false;
};

}  // namespace vantor::platform
