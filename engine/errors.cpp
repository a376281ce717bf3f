/*
 * Holds the start-up error texts, indexed by the codes of errors.h, and shows one of them in a
 * message box captioned "ERROR" through the game's own message box path.
 */
#include "engine/errors.h"

#include "engine/files.h"

// "\xfc" is u-umlaut and "\xf6" o-umlaut in code page 1252.
const char error_messages[12][kErrorRowBytes] = {
    "",
    "Nicht genug Arbeitsspeicher, um Zefaron2 zu starten.",
    "DirectX 9.0 ist nicht installiert.",
    "Fehler beim Initialisieren von DirectX. Bitte installieren Sie DirectX erneut.",
    "Fehler beim Initialisieren von DirectSound. Beenden Sie alle Anwendungen, die auf Ihre Soundkarte "
    "zugreifen, und versuchen Sie erneut, Zefaron zu starten.",
    "Systemfehler. Bitte fahren Sie Ihren Rechner neu hoch und probieren Sie es noch einmal.",
    "",
    "Systemressourcen nicht ausreichend. Bitte starten Sie Windows erneut und probieren Sie es noch einmal.",
    "DirectX Media ist nicht installiert.",
    "Zefaron2 konnte nicht richtig installiert werden. Bitte versuchen Sie es erneut.",
    "Die Grafikeinstellungen f\xfcr Zefaron sind nicht konfiguriert worden.",
    "Video kann nicht abgespielt werden. \nDer von  Zefaron ben\xf6tigte Codec konnte nicht gefunden werden. "
    "Installieren Sie den Windows Media Player 7 oder h\xf6her.",
};

void show_error_message(u8 code) {
    // Codes of 12 or more show an empty text instead of reading past the table. Codes 0 and 6 also
    // show empty rows.
    const char* text = code < 12 ? error_messages[code] : "";
    show_message_box(text, "ERROR", plat::Icon::Error);
}
