#pragma once

#include <QByteArrayView>

// A quick estimate of how deeply a page's elements nest, made before the page is parsed: the HTML parser's
// time grows with the square of the nesting depth, so a page nested absurdly deep must be refused up front.
//
// The estimate follows start and end tags with a stack of element names, and closes an element only where
// the parser's tree builder closes it too, so that markup the parser keeps open is never taken for shallow:
// - void elements, comments (ended as the tokenizer ends them, "<!-->" included) and the raw text of script,
//   style, textarea and title add nothing; a tag ends at the first ">" outside a quoted attribute value; a
//   self-closing "/>" closes only a void element or one inside svg or math;
// - an end tag closes the nearest open element of its name among the innermost few, unless an element that
//   bounds its scope lies in between (object, marquee, applet, a table or its cell, MathML's and SVG's
//   integration points, a button for p, a list for li); an end tag of an element the parser does not treat
//   as special (span, font, b ...) stops at any special one; </body> and </html> close nothing;
// - a new p, li, dt/dd, td/th or tr closes an open one of its kind within that same scope, and a new option
//   an option that is the innermost element.
// Sloppy but ordinary pages (unclosed p, td or font) stay shallow. Where the builder's rules are too many to
// follow (misnested formatting elements, foster parenting) the estimate errs on the deep side, and the tree
// the parser builds is measured again afterwards.
//
// Returns the deepest nesting met, or limit + 1 as soon as it exceeds limit.
int estimatedNestingDepth(QByteArrayView html, int limit);
