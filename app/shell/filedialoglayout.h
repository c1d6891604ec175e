#pragma once
// Qt's own file dialog opens small, and its detail view squeezes every column: the file
// names end in "..." and the dates lose their middle. This gives the dialog and its name
// column room; a native dialog (Windows) is left as the system draws it.
class QFileDialog;

void giveFileDialogRoom(QFileDialog &dialog);
