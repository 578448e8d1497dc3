#include "seletorcanal.h"

Tfrm_seletordecanal::Tfrm_seletordecanal(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_seletordecanal"));
    setWindowTitle(QStringLiteral("Cadastrar novo canal"));
    setFixedSize(253, 181);
}

Tfrm_seletordecanal::~Tfrm_seletordecanal() = default;
