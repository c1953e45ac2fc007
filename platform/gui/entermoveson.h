#pragma once

class QWidget;

namespace vl {

// Enter in the control moves the focus on to the next control instead of pressing the dialog's
// default button, as the program's forms have it for their edits, spinners and boxes.
void enterMovesOn(QWidget* control);

} // namespace vl
