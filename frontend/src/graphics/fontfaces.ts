// The caption and graphics fonts, embedded with the page (no network): import once from the app's entry.
import '@fontsource/montserrat/700.css';
import '@fontsource/montserrat/800.css';
import '@fontsource/montserrat/900.css';
import '@fontsource/anton/400.css';
import '@fontsource/poppins/700.css';
import '@fontsource/poppins/800.css';
import '@fontsource/inter/600.css';
import '@fontsource/inter/700.css';
import '@fontsource/inter/800.css';
import '@fontsource/playfair-display/500-italic.css';
import '@fontsource/caveat/700.css';
import '@fontsource/jetbrains-mono/500.css';
