import { render } from 'preact';
import { App } from './App';
import './app.css';

// Initialise the web view's media stack before anything reaches WebCodecs.
document.createElement('video').canPlayType('video/mp4');

render(<App />, document.getElementById('root')!);
