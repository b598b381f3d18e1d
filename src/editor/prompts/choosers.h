#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace orv {

class UiPrompts;

// Paths that the choosers hand back are lower-cased by the A-Z rule only: letters with diacritics keep
// their case, as the service expects.
QString lowerAsciiPath(const QString& path);

// The folder chooser titled "Vyberte adresář:", owned by the dialog that asked (`owner`; the active
// window when none is given). The chosen folder in lower case, or "" when the user cancelled or anything
// failed; callers leave their field alone on "".
QString chooseFolder(UiPrompts& prompts, QWidget* owner);

// The page-file chooser on a field: it starts from the field's text, and on OK the field gets the chosen
// file's full path in lower case; on Cancel the field keeps its text.
void choosePageFile(UiPrompts& prompts, QWidget* owner, QLineEdit* field);

}  // namespace orv
