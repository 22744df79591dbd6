// The German words for a failed save of the options.
#include "settings/save_problem.h"

using kernel::ProfileProblem;

const char* DescribeSaveProblem(ProfileProblem problem)
{
    switch (problem) {
        case ProfileProblem::None:
            return "Die Einstellungen wurden gespeichert.";
        case ProfileProblem::NotAFile:
            return "An der Stelle der Einstellungsdatei steht keine gewöhnliche Datei, sondern ein Ordner, eine "
                   "Pipe oder ein Gerät.";
        case ProfileProblem::TooLarge:
            return "Die Einstellungsdatei ist größer als 1 MiB.";
        case ProfileProblem::Utf16:
            return "Die Einstellungsdatei ist in UTF-16 geschrieben.";
        case ProfileProblem::CannotRead:
            return "Die Einstellungsdatei kann nicht gelesen werden.";
        case ProfileProblem::ReadOnly:
            return "Die Einstellungsdatei ist schreibgeschützt.";
        case ProfileProblem::AccessDenied:
            return "Der Zugriff auf den Ordner der Einstellungsdatei wurde verweigert.";
        case ProfileProblem::Unreplaceable:
            return "Die Einstellungsdatei lässt sich nicht ersetzen (sie ist unveränderlich oder nur zum Anhängen "
                   "freigegeben), obwohl ihr Ordner beschreibbar ist.";
        case ProfileProblem::ForeignLink:
            return "Die Einstellungsdatei ist eine symbolische Verknüpfung, die einem anderen Benutzer gehört; ihr "
                   "wird nicht gefolgt.";
        case ProfileProblem::NoHome:
            return "Es gibt kein Benutzerverzeichnis für die Einstellungsdatei: HOME ist nicht gesetzt, und die "
                   "Benutzerdatenbank kennt keines.";
        case ProfileProblem::NoFolder:
            return "Der Ordner der Einstellungsdatei kann nicht angelegt werden.";
        case ProfileProblem::DiskFull:
            return "Auf dem Datenträger ist kein Platz mehr frei.";
        case ProfileProblem::CannotWrite:
            return "Die Einstellungsdatei kann nicht geschrieben werden.";
        case ProfileProblem::BadEntry:
            return "Ein Wert enthält einen Zeilenumbruch und passt nicht in die Datei.";
    }
    return "Unbekannter Fehler.";
}

CString SaveFailureMessage(ProfileProblem problem)
{
    // The first literal becomes a CString because two char pointers cannot be added.
    return CString("Die Einstellungen konnten nicht gespeichert werden.\n") + DescribeSaveProblem(problem);
}
