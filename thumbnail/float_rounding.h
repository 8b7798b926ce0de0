// Thumbnail sizes and positions are computed in double and single precision with every step
// rounded as it is made, so that every target gives the same numbers. The 32-bit builds
// compute in the x87 unit, which keeps results in extended precision until they are stored to
// memory; the store rounds them.
#ifndef VORM_THUMBNAIL_FLOAT_ROUNDING_H
#define VORM_THUMBNAIL_FLOAT_ROUNDING_H

// value rounded to the precision of its type, float or double.
template <typename Real>
inline Real Rounded(Real value) {
#if __FLT_EVAL_METHOD__ != 0
  volatile Real stored = value;
  return stored;
#else
  return value;
#endif
}

#endif
