#include "getprogramacaocanal.h"

Tfrm_getprogramacaocanal::Tfrm_getprogramacaocanal(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_getprogramacaocanal"));
    setWindowTitle(QStringLiteral("Pegar programação de um canal no site da NET"));
    setFixedSize(533, 362);
}

Tfrm_getprogramacaocanal::~Tfrm_getprogramacaocanal() = default;
