/*
 * Lists the payload in the order it is written, each entry with its resource name, file name
 * parts, progress step and role.
 */
#include "PayloadTable.h"

// Steps rise 1 to 11 in table order; REPAIR carries step 0 and so reports no step of its own.
const TPayloadFile PayloadFiles[] = {
    {"UNINSTALL", "uninstall", ".exe", 1, prUninstaller},
    {"ACCPAL", "accpal", ".dll", 2, prComServer},
    {"ENCPAL", "encpal", ".dll", 3, prCompanion},
    {"LAME_ENC", "lame_enc", ".dll", 4, prCompanion},
    {"LIBFLAC", "libFLAC", ".dll", 5, prCompanion},
    {"LIBGAIN", "libgain", ".dll", 6, prCompanion},
    {"OGG", "ogg", ".dll", 7, prCompanion},
    {"VORBIS", "vorbis", ".dll", 8, prCompanion},
    {"VORBISENC", "vorbisenc", ".dll", 9, prCompanion},
    {"VORBISFILE", "vorbisfile", ".dll", 10, prCompanion},
    {"REPAIR", "Repair", ".exe", 0, prCompanion},
    {"PALVORECORDER", "PalvoRecorder", ".exe", 11, prRecorder},
};

// Counted from the array itself, so an entry added above needs no other change.
const std::size_t PayloadFileCount = sizeof(PayloadFiles) / sizeof(PayloadFiles[0]);
