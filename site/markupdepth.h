#pragma once

#include <QByteArrayView>

// A quick estimate of how deeply a page's elements nest, made before the page is parsed: the HTML parser's
// time grows with the square of the nesting depth, so a page nested absurdly deep must be refused up front.
//
// The estimate follows start and end tags with a stack of element names: void elements, self-closed tags,
// comments and the raw text of script, style, textarea and title add nothing; an end tag closes the nearest
// open element of its name among the innermost few; a new p, li, dt/dd, td/th, tr or option closes an open
// one of its kind nearby, as the parser does. Sloppy but ordinary pages (unclosed p, td or font) stay
// shallow.
//
// Returns the deepest nesting met, or limit + 1 as soon as it exceeds limit.
int estimatedNestingDepth(QByteArrayView html, int limit);
