// The check every drawing program passes before anything of it runs. It reads the program with
// a real parser, so comments, strings and escaped spellings cannot hide what the code does.
import { parse, type Node } from 'acorn';

export const MAX_PROGRAM = 80_000;

// The language's own names a program may use beside its scope.
export const PROGRAM_GLOBALS = [
  'Math',
  'Number',
  'String',
  'Boolean',
  'Array',
  'Object',
  'JSON',
  'Map',
  'Set',
  'WeakMap',
  'WeakSet',
  'RegExp',
  'Error',
  'TypeError',
  'RangeError',
  'Infinity',
  'NaN',
  'undefined',
  'isFinite',
  'isNaN',
  'parseFloat',
  'parseInt',
  'Float32Array',
  'Float64Array',
  'Int8Array',
  'Int16Array',
  'Int32Array',
  'Uint8Array',
  'Uint8ClampedArray',
  'Uint16Array',
  'Uint32Array',
  'console',
];

// Names a drawing must never reach; named in their own message.
const FORBIDDEN = new Set(
  'import export eval Function constructor prototype __proto__ globalThis self window document fetch XMLHttpRequest WebSocket EventSource postMessage importScripts setTimeout setInterval queueMicrotask Worker require process async await Proxy Reflect WebAssembly with debugger navigator location indexedDB caches localStorage sessionStorage Atomics SharedArrayBuffer defineProperty getPrototypeOf setPrototypeOf Symbol OffscreenCanvas createImageBitmap FontFace fonts WebSocketStream WebTransport'.split(
    ' ',
  ),
);
const MEMBERS = new Set(['constructor', 'prototype', '__proto__']);
const BRACKETS = 'no names built from strings in brackets (x[\'a\' + \'b\']): write x.name';

type AnyNode = Node & Record<string, unknown>;

interface Scope {
  names: Set<string>;
  parent: Scope | null;
}

export function checkDrawingProgram(code: string, scopeNames: Iterable<string>): string[] {
  if (code.length > MAX_PROGRAM) return ['the program is too long (80 KB at most)'];
  const faults: string[] = [];
  let ast: AnyNode;
  try {
    ast = parse(code, { ecmaVersion: 'latest', sourceType: 'script', allowImportExportEverywhere: true, locations: true }) as unknown as AnyNode;
  } catch (e) {
    const m = e as { message?: string; loc?: { line: number } };
    return [`line ${m.loc?.line ?? 1}: ${String(m.message ?? e).replace(/ \(\d+:\d+\)$/, '')}`];
  }
  const known = new Set([...scopeNames, ...PROGRAM_GLOBALS]);
  const fault = (node: Node, text: string) => {
    faults.push(`line ${node.loc?.start.line ?? 1}: ${text}`);
  };
  const word = (node: Node, w: string) => fault(node, `'${w}' is not allowed in a drawing`);

  // ---- declarations: which names a scope binds

  const patternNames = (p: AnyNode | null, out: Set<string>) => {
    if (!p) return;
    switch (p.type) {
      case 'Identifier':
        out.add(p.name as string);
        break;
      case 'ObjectPattern':
        for (const prop of p.properties as AnyNode[]) patternNames((prop.type === 'RestElement' ? prop.argument : prop.value) as AnyNode, out);
        break;
      case 'ArrayPattern':
        for (const el of p.elements as (AnyNode | null)[]) patternNames(el, out);
        break;
      case 'RestElement':
        patternNames(p.argument as AnyNode, out);
        break;
      case 'AssignmentPattern':
        patternNames(p.left as AnyNode, out);
        break;
    }
  };

  // `var` and function declarations of a function body, not entering nested functions.
  const hoisted = (body: AnyNode, out: Set<string>) => {
    const visit = (n: AnyNode | null) => {
      if (!n || typeof n.type !== 'string') return;
      if (n.type === 'VariableDeclaration' && n.kind === 'var') for (const d of n.declarations as AnyNode[]) patternNames(d.id as AnyNode, out);
      if (n.type === 'FunctionDeclaration') {
        if (n.id) out.add((n.id as AnyNode).name as string);
        return;
      }
      if (n.type === 'FunctionExpression' || n.type === 'ArrowFunctionExpression' || n.type === 'ClassDeclaration' || n.type === 'ClassExpression') return;
      for (const k of Object.keys(n)) {
        const v = n[k];
        if (Array.isArray(v)) v.forEach((c) => visit(c as AnyNode));
        else if (v && typeof v === 'object' && typeof (v as AnyNode).type === 'string') visit(v as AnyNode);
      }
    };
    visit(body);
  };

  // let, const and class declarations directly in a block.
  const lexical = (stmts: AnyNode[], out: Set<string>) => {
    for (const s of stmts) {
      if (s.type === 'VariableDeclaration' && s.kind !== 'var') for (const d of s.declarations as AnyNode[]) patternNames(d.id as AnyNode, out);
      if ((s.type === 'ClassDeclaration' || s.type === 'FunctionDeclaration') && s.id) out.add((s.id as AnyNode).name as string);
    }
  };

  const bound = (scope: Scope, name: string) => {
    for (let s: Scope | null = scope; s; s = s.parent) if (s.names.has(name)) return true;
    return false;
  };

  const reference = (n: AnyNode, scope: Scope) => {
    const name = n.name as string;
    if (bound(scope, name) || known.has(name)) return;
    if (FORBIDDEN.has(name)) word(n, name);
    else fault(n, `'${name}' is not defined: use the kit's names`);
  };

  const isString = (n: AnyNode): boolean => (n.type === 'Literal' && typeof n.value === 'string') || n.type === 'TemplateLiteral';
  const joinsStrings = (n: AnyNode): boolean => n.type === 'BinaryExpression' && n.operator === '+' && (isString(n.left as AnyNode) || isString(n.right as AnyNode) || joinsStrings(n.left as AnyNode) || joinsStrings(n.right as AnyNode));

  // A property read by name or by a bracket with a fixed text.
  const memberName = (n: AnyNode, key: AnyNode, computed: boolean) => {
    if (!computed) {
      if (key.type === 'Identifier' && MEMBERS.has(key.name as string)) word(n, key.name as string);
      return;
    }
    if (key.type === 'Literal' && typeof key.value === 'string' && MEMBERS.has(key.value)) word(n, key.value);
    else if (key.type === 'TemplateLiteral' || joinsStrings(key)) fault(n, BRACKETS);
  };

  // ---- the walk

  const walk = (n: AnyNode | null, scope: Scope): void => {
    if (!n || typeof n.type !== 'string') return;
    switch (n.type) {
      case 'ImportDeclaration':
      case 'ImportExpression':
        return word(n, 'import');
      case 'ExportNamedDeclaration':
      case 'ExportDefaultDeclaration':
      case 'ExportAllDeclaration':
        return word(n, 'export');
      case 'MetaProperty':
        return word(n, `${(n.meta as AnyNode).name}.${(n.property as AnyNode).name}`);
      case 'WithStatement':
        word(n, 'with');
        break;
      case 'DebuggerStatement':
        return word(n, 'debugger');
      case 'AwaitExpression':
        word(n, 'await');
        break;
      case 'Identifier':
        return reference(n, scope);
      case 'MemberExpression':
        memberName(n, n.property as AnyNode, n.computed as boolean);
        walk(n.object as AnyNode, scope);
        if (n.computed) walk(n.property as AnyNode, scope);
        return;
      case 'Property':
      case 'PropertyDefinition':
      case 'MethodDefinition': {
        const key = n.key as AnyNode;
        const keyName = key.type === 'Identifier' ? (key.name as string) : key.type === 'Literal' ? String(key.value) : '';
        if (!n.computed && keyName === '__proto__') word(n, '__proto__');
        if (n.computed) {
          if (key.type === 'TemplateLiteral' || joinsStrings(key)) fault(n, BRACKETS);
          walk(key, scope);
        }
        if (n.type === 'Property' && n.shorthand && (n.value as AnyNode).type === 'Identifier') return reference(n.value as AnyNode, scope);
        return walk(n.value as AnyNode, scope);
      }
      case 'LabeledStatement':
        return walk(n.body as AnyNode, scope);
      case 'BreakStatement':
      case 'ContinueStatement':
        return;
      case 'Program':
      case 'BlockStatement':
      case 'StaticBlock': {
        const inner: Scope = { names: new Set(), parent: scope };
        lexical(n.body as AnyNode[], inner.names);
        if (n.type === 'Program') hoisted(n, inner.names);
        for (const s of n.body as AnyNode[]) walk(s, inner);
        return;
      }
      case 'SwitchStatement': {
        walk(n.discriminant as AnyNode, scope);
        const inner: Scope = { names: new Set(), parent: scope };
        for (const c of n.cases as AnyNode[]) lexical(c.consequent as AnyNode[], inner.names);
        for (const c of n.cases as AnyNode[]) {
          walk(c.test as AnyNode, inner);
          for (const s of c.consequent as AnyNode[]) walk(s, inner);
        }
        return;
      }
      case 'ForStatement':
      case 'ForInStatement':
      case 'ForOfStatement': {
        if (n.await) word(n, 'await');
        const inner: Scope = { names: new Set(), parent: scope };
        const init = (n.init ?? n.left) as AnyNode | null;
        if (init?.type === 'VariableDeclaration' && init.kind !== 'var') for (const d of init.declarations as AnyNode[]) patternNames(d.id as AnyNode, inner.names);
        for (const k of ['init', 'left', 'test', 'update', 'right', 'body']) walk(n[k] as AnyNode, inner);
        return;
      }
      case 'CatchClause': {
        const inner: Scope = { names: new Set(), parent: scope };
        patternNames(n.param as AnyNode, inner.names);
        walkPattern(n.param as AnyNode, inner);
        return walk(n.body as AnyNode, inner);
      }
      case 'VariableDeclarator':
        walkPattern(n.id as AnyNode, scope);
        return walk(n.init as AnyNode, scope);
      case 'FunctionDeclaration':
      case 'FunctionExpression':
      case 'ArrowFunctionExpression': {
        if (n.async) word(n, 'async');
        const fn: Scope = { names: new Set(), parent: scope };
        if (n.type === 'FunctionExpression' && n.id) fn.names.add((n.id as AnyNode).name as string);
        if (n.type !== 'ArrowFunctionExpression') fn.names.add('arguments');
        for (const p of n.params as AnyNode[]) patternNames(p, fn.names);
        const body = n.body as AnyNode;
        if (body.type === 'BlockStatement') {
          hoisted(body, fn.names);
          lexical(body.body as AnyNode[], fn.names);
        }
        for (const p of n.params as AnyNode[]) walkPattern(p, fn);
        if (body.type === 'BlockStatement') for (const s of body.body as AnyNode[]) walk(s, fn);
        else walk(body, fn);
        return;
      }
      case 'ClassDeclaration':
      case 'ClassExpression': {
        const inner: Scope = { names: new Set(), parent: scope };
        if (n.id) inner.names.add((n.id as AnyNode).name as string);
        walk(n.superClass as AnyNode, inner);
        return walk(n.body as AnyNode, inner);
      }
      case 'AssignmentExpression':
        walkPattern(n.left as AnyNode, scope, true);
        return walk(n.right as AnyNode, scope);
    }
    for (const k of Object.keys(n)) {
      if (k === 'loc' || k === 'type' || k === 'start' || k === 'end') continue;
      const v = n[k];
      if (Array.isArray(v)) v.forEach((c) => walk(c as AnyNode, scope));
      else if (v && typeof v === 'object' && typeof (v as AnyNode).type === 'string') walk(v as AnyNode, scope);
    }
  };

  // Patterns bind names (already collected); their defaults and member targets are read.
  const walkPattern = (p: AnyNode | null, scope: Scope, assigning = false): void => {
    if (!p) return;
    switch (p.type) {
      case 'Identifier':
        if (assigning) reference(p, scope);
        return;
      case 'ObjectPattern':
        for (const prop of p.properties as AnyNode[]) {
          if (prop.type === 'RestElement') walkPattern(prop.argument as AnyNode, scope, assigning);
          else {
            const key = prop.key as AnyNode;
            if (prop.computed) {
              if (key.type === 'TemplateLiteral' || joinsStrings(key)) fault(prop, BRACKETS);
              walk(key, scope);
            } else {
              const name = key.type === 'Identifier' ? (key.name as string) : String(key.value);
              if (MEMBERS.has(name)) word(prop, name);
            }
            walkPattern(prop.value as AnyNode, scope, assigning);
          }
        }
        return;
      case 'ArrayPattern':
        for (const el of p.elements as (AnyNode | null)[]) walkPattern(el, scope, assigning);
        return;
      case 'RestElement':
        return walkPattern(p.argument as AnyNode, scope, assigning);
      case 'AssignmentPattern':
        walkPattern(p.left as AnyNode, scope, assigning);
        return walk(p.right as AnyNode, scope);
      default:
        return walk(p, scope);
    }
  };

  walk(ast, { names: new Set(), parent: null });
  const merged = [...new Set(faults)];
  return merged.slice(0, 12);
}
