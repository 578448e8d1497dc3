#pragma once

#include <QString>

// A guide title reduced for comparison: guides change a title's letter case, accents and spacing from day to
// day ("Sabor Na Brasa" / "Sabor na Brasa"), so titles are compared as wholes after dropping accents, folding
// case and making runs of blanks one. "Cinema em Casa Especial" stays another title than "Cinema em Casa".
QString GuideTitleKey(const QString& title);
bool SameGuideTitle(const QString& a, const QString& b);
