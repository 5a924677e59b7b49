#ifndef LTNUMBERTEXT_H
#define LTNUMBERTEXT_H

// Number <-> text conversions that behave as in the C locale whatever locale the
// process has set: the decimal point is always '.', there is no digit grouping.

// Room for the longest "%f" text of a double (-DBL_MAX: 309 digits, the point, six
// decimals, the sign) with its terminator, and for any int.
const int LT_NUMBER_TEXT_SIZE = 320;

// "%f" of value (six digits after the point, no exponent; "inf", "-inf", "nan" or
// "-nan" for the special values) into buffer, always terminated when size > 0.
// Returns the length of the complete text, which may exceed size - 1 (then the text
// is cut), as snprintf does; a buffer of LT_NUMBER_TEXT_SIZE bytes always suffices.
int LTFormatDouble(double value, char* buffer, int size);

// Decimal text of value with a leading "-" for negatives; same contract as above.
int LTFormatInt(int value, char* buffer, int size);

// atoi: leading white space, an optional sign, then decimal digits up to the first
// other character. No digits or a null text give 0; values beyond the int range are
// clamped to INT_MIN / INT_MAX.
int LTParseInt(const char* text);

// atof: leading white space, then the longest prefix that forms a floating-point
// number (optional exponent, "inf", "nan", hexadecimal forms as strtod reads them);
// none or a null text give 0.0.
double LTParseDouble(const char* text);

#endif
