// One retry, 3 s later, for AI and speech requests that failed for a passing reason.

const NEVER = /refused|NO_AI|needs the app/i;
const RETRYABLE = /busy|AI error 5\d\d|timed? ?out|connection|network|dns|reset|io error|EOF/i;

export const RETRY_DELAY_MS = 3000;

function errorText(e: unknown): string {
  if (e instanceof Error) return e.message;
  return String(e);
}

export function isRetryable(text: string): boolean {
  return !NEVER.test(text) && RETRYABLE.test(text);
}

export async function retryOnce<T>(request: () => Promise<T>, delayMs = RETRY_DELAY_MS): Promise<T> {
  try {
    return await request();
  } catch (e) {
    if (!isRetryable(errorText(e))) throw e;
  }
  await new Promise((resolve) => setTimeout(resolve, delayMs));
  return request();
}
