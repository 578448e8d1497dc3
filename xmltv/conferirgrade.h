#pragma once

#include "guidecheck.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;
class QHideEvent;
class QShowEvent;
class XmltvLoader;

namespace Ui {
class Tfrm_conferirgrade;
}

// Checks the weekly schedule against the XMLTV guide read last: the import window's, or the copy kept of the
// last guide read well (by the import or by the refresh), whichever is newer, so a check needs no network.
// One row per difference for every program that follows a guide title on a mapped channel. The rows the user
// keeps checked are applied together through the program editor's statement queue and its OK, one
// transaction; the list is then checked again.
class Tfrm_conferirgrade : public QWidget
{
    Q_OBJECT

public:
    Tfrm_conferirgrade(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_conferirgrade() override;

    Ui::Tfrm_conferirgrade* ui() const { return m_ui.get(); }

public slots:
    void FormShow(); // a fresh check, each row at its initial mark
    void applyButtonClick();
    void cancelButtonClick();
    void showConfirmedClick(); // checks again, keeping the marks of the rows still listed

signals:
    void checkShown(); // the list shows a new check

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void runCheck(bool keepMarks);
    void checkAgainst(const XmltvGuide& guide, const QString& source, bool keepMarks);
    void readKeptCopy(bool keepMarks);
    QString keptCopyPath() const;
    void fillGrid(const QList<bool>& marks);
    void showSummary(const QString& source, const QList<int>& uncheckedWeekdays);
    void showVanishedOneOffs(const XmltvGuide& guide, const QHash<QString, QString>& mapping);
    void showNoGuide();
    QList<bool> currentMarks() const;

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_conferirgrade> m_ui;
    QList<GuideDifference> m_rows;
    std::unique_ptr<XmltvLoader> m_keptCopy; // the kept copy, read while this window is open
    QDateTime m_keptCopyAt;                  // when the copy read was kept; invalid while none is read
    QDateTime m_keptCopyReading;             // when the copy being read was kept
    bool m_keepMarksAfterRead = false;
};
