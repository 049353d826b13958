#pragma once
/* The recurrent noise suppressor (RNNoise 0.2 with its trained weights), compiled in from
 * its WebAssembly build converted to C. Every instance has its own linear memory, so one
 * instance per thread runs independently; a fault inside the module is caught as a trap
 * and reported, never a crash. */
#ifdef __cplusplus
extern "C" {
#endif

enum { SNIPORA_RNNOISE_FRAME = 480 };

typedef struct snipora_rnnoise snipora_rnnoise;

/* A fresh suppressor, or NULL when its memory cannot be had. */
snipora_rnnoise* snipora_rnnoise_new(void);
/* One frame of 480 samples in the 16-bit range: the cleaned frame into `out` and the frame's
 * speech probability. 0 on success, else a trap code (see snipora_rnnoise_error); after a
 * trap the instance refuses every further frame. */
int snipora_rnnoise_frame(snipora_rnnoise* s, const float* in, float* out, float* probability);
const char* snipora_rnnoise_error(int code);
void snipora_rnnoise_delete(snipora_rnnoise* s);

#ifdef __cplusplus
}
#endif
