// The subject library's recipes, one module per subject.
import './measuring_tape';
import './energy_flame';
import './sound_waves';
import './hen_egg';
import './incandescent_light_bulb';
