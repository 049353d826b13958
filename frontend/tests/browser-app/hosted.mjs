// A fake of the hosted service on 127.0.0.1: the sign-in poll (answers scripted by the test),
// the account requests the page makes itself (with the CORS answers a browser needs for
// them) and the usage counts. Every request is recorded.
import { createServer } from 'node:http';

export const ACCOUNT = { email: 'ana@example.com', name: 'Ana Lima', plan: 'Pro', credits: 120 };
export const TOKEN = 'tok-ana-7f3';

export async function startHosted() {
  const fresh = () => ({
    requests: [],
    polls: [],
    // The next poll answers; the last one repeats.
    answers: [{ state: 'waiting' }],
    deleteError: '',
    deleted: false,
  });
  const state = fresh();
  const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Headers': 'authorization, content-type', 'Access-Control-Allow-Methods': 'GET, POST' };
  const server = createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const url = new URL(req.url, 'http://127.0.0.1');
      const send = (status, value) => {
        res.writeHead(status, { 'Content-Type': 'application/json', ...cors });
        res.end(JSON.stringify(value));
      };
      if (req.method === 'OPTIONS') {
        res.writeHead(204, cors);
        return res.end();
      }
      state.requests.push({ method: req.method, path: url.pathname, auth: req.headers.authorization ?? '', body: Buffer.concat(chunks).toString() });
      const signedIn = req.headers.authorization === `Bearer ${TOKEN}` && !state.deleted;
      switch (`${req.method} ${url.pathname}`) {
        case 'GET /auth/poll': {
          state.polls.push(url.searchParams.get('d'));
          const answer = state.answers.length > 1 ? state.answers.shift() : state.answers[0];
          return send(200, answer);
        }
        case 'GET /v1/account':
          return signedIn ? send(200, ACCOUNT) : send(401, { error: 'Please sign in again.' });
        case 'POST /v1/signout':
          return send(200, {});
        case 'POST /v1/account/delete':
          if (!signedIn) return send(401, { error: 'Please sign in again.' });
          if (state.deleteError) return send(503, { error: state.deleteError });
          state.deleted = true;
          return send(200, { deleted: true });
        case 'POST /v1/events':
          return send(200, {});
        default:
          return send(404, { error: 'no fake for ' + url.pathname });
      }
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return {
    base: `http://127.0.0.1:${server.address().port}`,
    state,
    reset: () => Object.assign(state, fresh()),
    // The sign-in that the browser step finishes.
    done: () => ({ state: 'done', key: TOKEN, email: ACCOUNT.email, name: ACCOUNT.name }),
    close: () => new Promise((ok) => server.close(ok)),
  };
}
