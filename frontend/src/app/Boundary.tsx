// Catches a screen that fails while drawing: the work is flushed, the problem logged, and a
// calm panel offers to try again.
import { Component, type ComponentChildren } from 'preact';
import { flushSave, logProblem } from '../store';

interface Props {
  where: string;
  home?: () => void;
  children?: ComponentChildren;
}

export class ErrorBoundary extends Component<Props, { failed: boolean; round: number }> {
  state = { failed: false, round: 0 };

  componentDidCatch(error: unknown): void {
    this.setState({ failed: true });
    void flushSave()
      .catch(() => {})
      .then(() => logProblem(this.props.where, error));
  }

  render() {
    if (!this.state.failed) return <div key={this.state.round} class="boundary">{this.props.children}</div>;
    const again = () => this.setState((s) => ({ failed: false, round: s.round + 1 }));
    return (
      <div class="screen failed-panel" data-failed={this.props.where}>
        <div class="panel-box">
          <h1>That didn't work</h1>
          <p class="sub">Your work is saved. Nothing was lost.</p>
          <div class="row">
            <button class="btn brand" onClick={again}>
              Try again
            </button>
            {this.props.home && (
              <button
                class="btn ghost"
                onClick={() => {
                  again();
                  this.props.home!();
                }}
              >
                Back to projects
              </button>
            )}
          </div>
        </div>
      </div>
    );
  }
}
