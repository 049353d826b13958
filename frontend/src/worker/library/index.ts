// The subject library's recipes, one module per subject.
import './hen_egg';
import './sound_waves';
