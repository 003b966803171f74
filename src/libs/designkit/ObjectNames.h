/*
 * Gives the controls' object names as compile-time character arrays, each with the same text as
 * its constant's name. Window code passes them to the DesignControls helpers or wraps them in
 * QLatin1String for setObjectName(), and a search by name then compares the text at run time.
 * Being inline, each array exists once in the program, however many sources include the header.
 */
#pragma once

// The object names of the windows' controls, in one place: the tests find
// the controls by them, and screen-reader and help texts are checked
// against them. Each window names its controls after what they are.
namespace ObjectNames {

// The constants are in alphabetical order, which makes a duplicate easy to spot. Misspelling a
// constant fails to compile, whereas a misspelt literal in a search would merely find nothing.
inline constexpr char aboutButton[] = "aboutButton";
// Set on the dialog itself, so a findChild() that starts at the dialog does not return it; look
// among the top-level widgets or from the dialog's parent.
inline constexpr char aboutDialog[] = "aboutDialog";
inline constexpr char arrowPicture[] = "arrowPicture";
inline constexpr char bannerPicture[] = "bannerPicture";
inline constexpr char browseButton[] = "browseButton";
inline constexpr char buttonFrame[] = "buttonFrame";
inline constexpr char cancelButton[] = "cancelButton";
inline constexpr char closeTimer[] = "closeTimer";
inline constexpr char commandFrame[] = "commandFrame";
inline constexpr char companyLabel[] = "companyLabel";
inline constexpr char copyButton[] = "copyButton";
inline constexpr char copyrightLabel[] = "copyrightLabel";
inline constexpr char copyrightPicture[] = "copyrightPicture";
inline constexpr char createProjectDialog[] = "createProjectDialog";
inline constexpr char creatorBox[] = "creatorBox";
inline constexpr char creatorLabel[] = "creatorLabel";
inline constexpr char deleteButton[] = "deleteButton";
inline constexpr char descriptionBox[] = "descriptionBox";
inline constexpr char descriptionFrame[] = "descriptionFrame";
inline constexpr char disclaimerLabel[] = "disclaimerLabel";
inline constexpr char editButton[] = "editButton";
inline constexpr char editProjectDialog[] = "editProjectDialog";
inline constexpr char exitButton[] = "exitButton";
inline constexpr char gradientPicture[] = "gradientPicture";
inline constexpr char helpButton[] = "helpButton";
inline constexpr char initiatorBox[] = "initiatorBox";
inline constexpr char initiatorLabel[] = "initiatorLabel";
inline constexpr char logoPicture[] = "logoPicture";
inline constexpr char mainWindow[] = "mainWindow";
inline constexpr char nameBox[] = "nameBox";
inline constexpr char nameLabel[] = "nameLabel";
inline constexpr char newButton[] = "newButton";
// Qt does not require object names to be unique, so search from the window that is meant rather
// than across windows.
inline constexpr char okButton[] = "okButton";
inline constexpr char openButton[] = "openButton";
inline constexpr char platformLabel[] = "platformLabel";
inline constexpr char productNameLabel[] = "productNameLabel";
inline constexpr char projectFrame[] = "projectFrame";
inline constexpr char projectList[] = "projectList";
inline constexpr char projectListFrame[] = "projectListFrame";
inline constexpr char projectsFolderBox[] = "projectsFolderBox";
inline constexpr char projectsFolderFrame[] = "projectsFolderFrame";
inline constexpr char promptLabel[] = "promptLabel";
inline constexpr char saveButton[] = "saveButton";
// The about dialog gives this name to two lines, so the name alone does not identify one; their
// "index" property, 0 or 1, tells them apart.
inline constexpr char separatorLine[] = "separatorLine";
inline constexpr char sidePicture[] = "sidePicture";
inline constexpr char sourceProjectDialog[] = "sourceProjectDialog";
inline constexpr char splashFrame[] = "splashFrame";
inline constexpr char splashWindow[] = "splashWindow";
inline constexpr char systemInfoButton[] = "systemInfoButton";
inline constexpr char titleLabel[] = "titleLabel";
inline constexpr char versionLabel[] = "versionLabel";
inline constexpr char warningLabel[] = "warningLabel";

} // namespace ObjectNames
