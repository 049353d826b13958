// Chat edits and the final review.
export { applyOperations, chatMediaFinder, readOps, CHAT_OPS, REVIEW_OPS, type ApplyResult, type ChatOp, type MediaFinder } from './operations';
export { changePoints, deadStretches, describeEdit, editTime, focusTimes, leftoverProblems, measuredFacts, sourceToEdit } from './describe';
export { askChatEdit, reviewEdit, reviewFilter, CHAT_PROMPT, REVIEW_PROMPT, type ReviewInput } from './request';
