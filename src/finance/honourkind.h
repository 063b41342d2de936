// The rename of an honour kind that a window's list shows, and the adding of
// a kind typed in it: the money line window and the honours window both
// offer them with their list of kinds.
#pragma once
#include <QString>
#include <functional>

class QComboBox;
class QWidget;

namespace tovel::finance {

// Renames the kind `list` shows now (its items hold the kinds' IDs, as the
// list was read): asks for the new name in a box, with the file free, and
// stores it against the name the list showed, so that a rename at another
// station meanwhile is asked about (its default keeps theirs). The seeded
// kinds (below 10) keep their names. `refill` reads the list again; the
// kind then stands chosen under its stored name. What was not stored is
// said in `window`'s language (`english`).
void RenameShownHonourKind(QComboBox* list, QWidget* window, bool english,
                           const std::function<void()>& refill);

// The kind `text` typed in `list`, when no stored kind has that name (or
// the ID of the list's item of that name, renamed at another station since
// the list was read): asks whether to add it, with the file free, then looks
// again and adds it in one write, so that a kind of that name added at
// another station meanwhile is taken as it stands, never stored twice.
// `refill` reads the list again; the kind then stands chosen. False when the
// user said No: the box is emptied; and when the kind could not be stored
// (said in `window`'s language, `english`): the typing stays in the box.
bool AddTypedHonourKind(QComboBox* list, QWidget* window, bool english, const QString& text,
                        const std::function<void()>& refill);

} // namespace tovel::finance
