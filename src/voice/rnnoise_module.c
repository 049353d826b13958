/* The converted module's runtime and its calls.
 *
 * wasm2c's own runtime keeps its trap target and call depth in process-wide globals and,
 * in its default mode, guards memory with 8 GiB reservations and SIGSEGV handlers. The
 * module is built here with explicit bounds checks instead, and this runtime keeps the trap
 * target per thread, so instances on different threads never meet. */
#include "voice/rnnoise_module.h"

#include <pthread.h>
#include <setjmp.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "rnnoise.h"

#if WASM_RT_MEMCHECK_SIGNAL_HANDLER || WASM_RT_USE_STACK_DEPTH_COUNT
#error "build the module with explicit bounds checks and no shared call-depth counter"
#endif
_Static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "frames are copied in host byte order");

enum {
  kPage = 65536,
  /* RNNoise needs about 7 MiB; the module would allow 2 GiB. */
  kMaxPages = 4096,
  kFrameBytes = SNIPORA_RNNOISE_FRAME * 4,
};

/* ---- runtime ------------------------------------------------------------------------ */

static _Thread_local jmp_buf* trap_target;
static _Thread_local int trap_code;
static int initialized;

void wasm_rt_init(void) { initialized = 1; }
bool wasm_rt_is_initialized(void) { return initialized != 0; }
void wasm_rt_free(void) {}

void wasm_rt_trap(wasm_rt_trap_t code) {
  /* Every entry into the module sets a target; none means a call from outside a guard. */
  if (!trap_target) abort();
  trap_code = (int)code;
  longjmp(*trap_target, 1);
}

typedef struct {
  uint32_t params, results;
  wasm_rt_type_t types[16];
} FuncType;

static FuncType func_types[64];
static uint32_t func_type_count;
static pthread_mutex_t func_type_lock = PTHREAD_MUTEX_INITIALIZER;

uint32_t wasm_rt_register_func_type(uint32_t params, uint32_t results, ...) {
  FuncType t;
  memset(&t, 0, sizeof t);
  t.params = params;
  t.results = results;
  if (params + results > 16) abort();
  va_list args;
  va_start(args, results);
  for (uint32_t i = 0; i < params + results; ++i) t.types[i] = (wasm_rt_type_t)va_arg(args, int);
  va_end(args);
  pthread_mutex_lock(&func_type_lock);
  uint32_t index = func_type_count;
  for (uint32_t i = 0; i < func_type_count; ++i)
    if (memcmp(&func_types[i], &t, sizeof t) == 0) index = i;
  if (index == func_type_count) {
    if (func_type_count == 64) abort();
    func_types[func_type_count++] = t;
  }
  pthread_mutex_unlock(&func_type_lock);
  return index;
}

void wasm_rt_allocate_memory(wasm_rt_memory_t* memory, uint32_t initial_pages, uint32_t max_pages) {
  memory->max_pages = max_pages < kMaxPages ? max_pages : kMaxPages;
  memory->data = NULL;
  memory->pages = 0;
  memory->size = 0;
  /* A memory that cannot be had stays empty: the data segments then trap out of bounds. */
  if (initial_pages > memory->max_pages) return;
  uint8_t* data = calloc((size_t)initial_pages * kPage, 1);
  if (!data) return;
  memory->data = data;
  memory->pages = initial_pages;
  memory->size = initial_pages * kPage;
}

uint32_t wasm_rt_grow_memory(wasm_rt_memory_t* memory, uint32_t delta) {
  const uint32_t old_pages = memory->pages;
  const uint64_t new_pages = (uint64_t)old_pages + delta;
  if (new_pages > memory->max_pages) return UINT32_MAX;
  if (delta == 0) return old_pages;
  uint8_t* data = realloc(memory->data, (size_t)new_pages * kPage);
  if (!data) return UINT32_MAX;
  memset(data + (size_t)old_pages * kPage, 0, (size_t)delta * kPage);
  memory->data = data;
  memory->pages = (uint32_t)new_pages;
  memory->size = (uint32_t)new_pages * kPage;
  return old_pages;
}

void wasm_rt_free_memory(wasm_rt_memory_t* memory) {
  free(memory->data);
  memory->data = NULL;
  memory->size = 0;
}

void wasm_rt_allocate_funcref_table(wasm_rt_funcref_table_t* table, uint32_t elements, uint32_t max_elements) {
  table->max_size = max_elements;
  table->data = calloc(elements ? elements : 1, sizeof(wasm_rt_funcref_t));
  /* Without its table every indirect call traps. */
  table->size = table->data ? elements : 0;
}

void wasm_rt_free_funcref_table(wasm_rt_funcref_table_t* table) {
  free(table->data);
  table->data = NULL;
  table->size = 0;
}

/* ---- the module's two imports ------------------------------------------------------- */

struct Z_a_instance_t {
  Z_rnnoise_instance_t* module;
};

/* emscripten_resize_heap: grow the heap to at least `requested` bytes; 1 on success. */
u32 Z_aZ_a(struct Z_a_instance_t* env, u32 requested) {
  wasm_rt_memory_t* memory = Z_rnnoiseZ_c(env->module);
  if (requested <= memory->size) return 1;
  const uint64_t pages = ((uint64_t)requested + kPage - 1) / kPage;
  return wasm_rt_grow_memory(memory, (uint32_t)(pages - memory->pages)) != UINT32_MAX;
}

/* emscripten_memcpy_big: an overlapping-safe copy inside the module's memory. */
void Z_aZ_b(struct Z_a_instance_t* env, u32 dest, u32 src, u32 count) {
  wasm_rt_memory_t* memory = Z_rnnoiseZ_c(env->module);
  if ((uint64_t)dest + count > memory->size || (uint64_t)src + count > memory->size) wasm_rt_trap(WASM_RT_TRAP_OOB);
  memmove(memory->data + dest, memory->data + src, count);
}

/* ---- the suppressor ----------------------------------------------------------------- */

struct snipora_rnnoise {
  Z_rnnoise_instance_t module;
  struct Z_a_instance_t env;
  u32 state, in, out;
  int broken;
};

static pthread_once_t module_once = PTHREAD_ONCE_INIT;

static void init_module(void) {
  wasm_rt_init();
  Z_rnnoise_init_module();
}

/* Runs `step` with this thread's trap target set; 0, or the trap's code. */
typedef void (*Step)(snipora_rnnoise* s, void* arg);
static int guarded(Step step, snipora_rnnoise* s, void* arg) {
  jmp_buf here;
  jmp_buf* saved = trap_target;
  trap_target = &here;
  int code = 0;
  if (setjmp(here) == 0) {
    step(s, arg);
  } else {
    code = trap_code ? trap_code : -1;
  }
  trap_target = saved;
  return code;
}

static void create_step(snipora_rnnoise* s, void* arg) {
  (void)arg;
  Z_rnnoise_instantiate(&s->module, &s->env);
  Z_rnnoiseZ_d(&s->module); /* the module's constructors */
  s->state = Z_rnnoiseZ_h(&s->module, 0); /* rnnoise_create with the built-in model */
  s->in = Z_rnnoiseZ_e(&s->module, kFrameBytes);
  s->out = Z_rnnoiseZ_e(&s->module, kFrameBytes);
}

snipora_rnnoise* snipora_rnnoise_new(void) {
  pthread_once(&module_once, init_module);
  snipora_rnnoise* s = calloc(1, sizeof *s);
  if (!s) return NULL;
  s->env.module = &s->module;
  const int code = guarded(create_step, s, NULL);
  const uint64_t size = Z_rnnoiseZ_c(&s->module)->size;
  if (code || !s->state || !s->in || !s->out || (uint64_t)s->in + kFrameBytes > size ||
      (uint64_t)s->out + kFrameBytes > size) {
    Z_rnnoise_free(&s->module);
    free(s);
    return NULL;
  }
  return s;
}

typedef struct {
  float probability;
} FrameResult;

static void frame_step(snipora_rnnoise* s, void* arg) {
  ((FrameResult*)arg)->probability = Z_rnnoiseZ_j(&s->module, s->state, s->out, s->in);
}

int snipora_rnnoise_frame(snipora_rnnoise* s, const float* in, float* out, float* probability) {
  if (s->broken) return -1;
  memcpy(Z_rnnoiseZ_c(&s->module)->data + s->in, in, kFrameBytes);
  FrameResult r = {0};
  const int code = guarded(frame_step, s, &r);
  if (code) {
    s->broken = 1;
    return code;
  }
  /* The heap may have moved if the frame grew it. */
  memcpy(out, Z_rnnoiseZ_c(&s->module)->data + s->out, kFrameBytes);
  *probability = r.probability;
  return 0;
}

const char* snipora_rnnoise_error(int code) {
  switch (code) {
    case WASM_RT_TRAP_OOB: return "out-of-bounds memory access";
    case WASM_RT_TRAP_INT_OVERFLOW: return "integer overflow";
    case WASM_RT_TRAP_DIV_BY_ZERO: return "integer division by zero";
    case WASM_RT_TRAP_INVALID_CONVERSION: return "invalid conversion to integer";
    case WASM_RT_TRAP_UNREACHABLE: return "unreachable code";
    case WASM_RT_TRAP_CALL_INDIRECT: return "invalid indirect call";
    case -1: return "stopped after an earlier fault";
    default: return "fault";
  }
}

static void destroy_step(snipora_rnnoise* s, void* arg) {
  (void)arg;
  Z_rnnoiseZ_i(&s->module, s->state);
}

void snipora_rnnoise_delete(snipora_rnnoise* s) {
  if (!s) return;
  if (!s->broken) guarded(destroy_step, s, NULL);
  Z_rnnoise_free(&s->module);
  free(s);
}
