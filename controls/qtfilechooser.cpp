/*
 * Both methods run Qt's static modal dialogs over the active window and return the chosen path, or
 * a null string when the user cancels.
 */
#include "qtfilechooser.h"

#include <QApplication>
#include <QFileDialog>

QString QtFileChooser::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), caption, folder, filter);
}

QString QtFileChooser::saveFileName(const QString& caption, const QString& suggestedPath,
                                    const QString& filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), caption, suggestedPath, filter);
}
