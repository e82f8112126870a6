// Qt's file dialog as a user drives it, through its own widgets ("fileNameEdit",
// "fileTypeCombo"): for the choosers' tests and the programs' dialogs' alike.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

class QFileDialog;
class QLineEdit;

QLineEdit* ChooserNameField(QFileDialog* chooser);  // fails the test where there is none
// As a user would: into the window, into the field, the old text selected and typed over.
void TypeInChooser(QFileDialog* chooser, const QString& name);
void PressInChooser(QFileDialog* chooser, Qt::Key key);  // in the name field
QStringList ChooserFilters(QFileDialog* chooser);        // the types offered, in their order
