import type { Plugin } from 'vite';

// The ONNX runtime's WebAssembly binary is downloaded with the picture analyser's model pack
// and handed to the runtime as bytes; this keeps the build from copying its own 15 MB copy
// into the app (the runtime names it only for a fallback that then never runs).
export function ortWithoutWasm(): Plugin {
  return {
    name: 'ort-without-wasm',
    enforce: 'pre',
    transform(code, id) {
      if (!id.includes('onnxruntime-web/dist/')) return null;
      return code.replaceAll('new URL("ort-wasm-simd-threaded.wasm",import.meta.url)', 'new URL("ort-wasm-simd-threaded.wasm",location.href)');
    },
  };
}
