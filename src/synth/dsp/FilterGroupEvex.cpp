// The filter stage of voice groups in AVX2 vectors (FilterGroupAvx2.cpp) with AVX-512 (F, VL)
// code generation: the same 256-bit operations with 32 vector registers
// (VectorEncoding.h). Called by the AVX2 entries only where the processor
// has AVX-512 F and VL.

#define KK_EVEX_TWIN 1
#include "FilterGroupAvx2.cpp"
