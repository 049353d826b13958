// The fonts of captions, kinetic text and graphics, embedded with the page (nothing loads
// from the network). Inter also serves the interface where the system has no font of its own.
import '@fontsource/inter/500.css';
import '@fontsource/inter/600.css';
import '@fontsource/inter/700.css';
import '@fontsource/inter/800.css';
import '@fontsource/montserrat/700.css';
import '@fontsource/montserrat/800.css';
import '@fontsource/montserrat/900.css';
import '@fontsource/poppins/800.css';
import '@fontsource/anton/400.css';
import '@fontsource/caveat/700.css';
import '@fontsource/playfair-display/500-italic.css';
import '@fontsource/jetbrains-mono/500.css';
import '@fontsource/noto-sans-devanagari/700.css';
import '@fontsource/noto-sans-malayalam/700.css';
import '@fontsource/noto-sans-tamil/700.css';
