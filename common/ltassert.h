#ifndef LTASSERT_H
#define LTASSERT_H

// Internal invariants only: a failed assertion names the expression, the source
// file and the line, then stops the program. It is never compiled out, and no
// value read from a file may ever reach it.
[[noreturn]] void LTAssertFailed(const char* expression, const char* file, int line);

#define LT_ASSERT(expression) \
  ((expression) ? (void)0 : LTAssertFailed(#expression, __FILE__, __LINE__))

#endif
